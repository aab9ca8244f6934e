/*
 * Runs run_chat from end to end against a simulated HTTP port and checks both the request that
 * went out and the result that came back. A test sets the fixture's key and environment, queues a
 * reply or a fault in the world, then calls chat() or answer_with(). Replies have to be queued
 * before the call, because the post happens inside it. Error texts are compared whole, so a change
 * of wording in the service shows up here.
 */
#include "prism/chat_service.hpp"

#include <gtest/gtest.h>

#include "platform/sim/sim_http.hpp"
#include "platform/sim/sim_world.hpp"
#include "prism/prism_test_support.hpp"
#include "core/unicode_text.hpp"

namespace torvel::prism {
namespace {

using testing::fixed_environment;

// `times` counts units, not bytes: repeat("é", 800) is 800 characters but 1600 bytes in UTF-8,
// which lets the limit tests tell the two apart.
std::string repeat(std::string_view unit, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += unit;
    return out;
}

// Holds one simulated world, key and environment per test, since GoogleTest builds a new fixture
// for each. The dependencies are rebuilt on every chat() call, so a test may change `key` or
// `environment` between calls.
class ChatServiceTest : public ::testing::Test {
protected:
    std::expected<Json, std::string> chat(const ChatRequest& request) {
        ChatDependencies dependencies;
        dependencies.resolve_key = [this]() -> std::expected<std::string, std::string> { return key; };
        dependencies.http = world->http.get();
        dependencies.environment = fixed_environment(environment);
        return run_chat(dependencies, request);
    }
    // Answers `content` as the model's output and returns the command's result.
    std::expected<Json, std::string> answer_with(std::string content, bool allow_actions,
                                                 std::optional<Json> usage = std::nullopt) {
        world->http->queue_chat_content(std::move(content), std::move(usage));
        return chat(ChatRequest{"hello", {}, {}, allow_actions});
    }
    // With no request sent this is a null Json, so back() is not called on an empty list.
    Json last_body() const {
        auto requests = world->http->requests();
        return requests.empty() ? Json() : Json::parse(requests.back().body);
    }
    Json sent_messages() const { return last_body()["messages"]; }

    std::shared_ptr<sim::SimWorld> world = sim::make_sim_world();
    std::expected<std::string, std::string> key = "gsk_trimmed";
    std::map<std::string, std::string> environment;
};

// Checks trimming and order together: the message and the kind ` timer ` lose their outer spaces,
// and the context goes in as one user message between the system prompt and the earlier
// conversation.
TEST_F(ChatServiceTest, sends_the_documented_request_with_the_key_as_bearer) {
    ChatRequest request{"  What is playing?  ",
                        {{"user", "hi"}, {"assistant", "Hello!"}},
                        {{"media", R"({"isPlaying":true})"}, {" timer ", R"({"isActive":false})"}},
                        true};
    world->http->queue_chat_content(R"({"reply":"Nothing."})");
    ASSERT_TRUE(chat(request));

    auto requests = world->http->requests();
    ASSERT_EQ(requests.size(), 1u);
    const HttpRequest& sent = requests[0];
    EXPECT_EQ(sent.url, "https://api.groq.com/openai/v1/chat/completions");
    EXPECT_EQ(sent.total_timeout, std::chrono::milliseconds(15000));
    ASSERT_EQ(sent.headers.size(), 2u);
    EXPECT_EQ(sent.headers[0].name, "Authorization");
    EXPECT_EQ(sent.headers[0].value, "Bearer gsk_trimmed");
    EXPECT_EQ(sent.headers[1].name, "Content-Type");
    EXPECT_EQ(sent.headers[1].value, "application/json");

    Json expected = Json::parse(R"({
      "model": "openai/gpt-oss-20b",
      "messages": [
        {"role": "system", "content": ""},
        {"role": "user", "content": "TORVEL_CONTEXT\nmedia: {\"isPlaying\":true}\ntimer: {\"isActive\":false}"},
        {"role": "user", "content": "hi"},
        {"role": "assistant", "content": "Hello!"},
        {"role": "user", "content": "What is playing?"}
      ],
      "temperature": 0.2,
      "max_tokens": 320
    })");
    expected["messages"][0]["content"] = system_prompt(true);
    // Compared as text, so the order of the members counts as well as their values.
    EXPECT_EQ(sent.body, expected.dump());
    EXPECT_NE(std::string(system_prompt(true)).find("Allowed action types: start_timer, pause_timer"), std::string::npos);
}

// In the first call both inputs are bad, and the key's error wins. With a key present the blank
// message is reported instead, and neither call sends anything.
TEST_F(ChatServiceTest, the_key_is_resolved_before_the_message_is_checked) {
    key = std::unexpected(std::string(kApiKeyMissing));
    EXPECT_EQ(chat(ChatRequest{"   ", {}, {}, false}), std::unexpected(std::string("PRISM_API_KEY_MISSING")));
    key = "gsk_trimmed";
    EXPECT_EQ(chat(ChatRequest{" \n ", {}, {}, false}), std::unexpected(std::string("userMessage cannot be empty.")));
    EXPECT_TRUE(world->http->requests().empty());
}

TEST_F(ChatServiceTest, cuts_messages_entries_and_context_to_their_limits) {
    // Roles are trimmed and compared without case: `Assistant ` and `ASSISTANT` both go out as
    // assistant, while `system` goes out as user. The entry with blank content is dropped.
    std::vector<ConversationMessage> conversation = {
        {"Assistant ", "first"}, {"system", "second"}, {"user", "   "}, {"ASSISTANT", repeat("é", 1000)}};
    // Adds entries 4 to 14, for 15 in all. The limit of 12 is applied before blank ones are
    // dropped, so indexes 0 to 11 are read and 11 of them sent.
    for (int i = 4; i < 15; ++i) conversation.push_back({"user", "entry " + std::to_string(i)});
    std::vector<ContextBlock> blocks;
    // Nine blocks against a limit of eight: `kind8` must not appear. The first block is also too
    // long in both parts, 40 against 32 for the kind and 500 against 400 for the content.
    for (int i = 0; i < 9; ++i) blocks.push_back({"kind" + std::to_string(i), "content"});
    blocks[0] = {repeat("k", 40), repeat("€", 500)};

    world->http->queue_chat_content("ok");
    ASSERT_TRUE(chat(ChatRequest{repeat("ü", 1000), conversation, blocks, false}));
    const Json messages = sent_messages();

    // System, context, 11 of the first 12 entries (one was blank), the message.
    ASSERT_EQ(messages.size(), 14u);
    EXPECT_EQ(messages[0]["content"], system_prompt(false));
    const std::string context = messages[1]["content"];
    std::string expected_context = "TORVEL_CONTEXT\n" + repeat("k", 32) + ": " + repeat("€", 400);
    for (int i = 1; i < 8; ++i) expected_context += "\nkind" + std::to_string(i) + ": content";
    EXPECT_EQ(context, expected_context);

    EXPECT_EQ(messages[2], Json::parse(R"({"role":"assistant","content":"first"})"));
    EXPECT_EQ(messages[3], Json::parse(R"({"role":"user","content":"second"})"));
    EXPECT_EQ(messages[4]["role"], "assistant");
    EXPECT_EQ(messages[4]["content"], repeat("é", 800));
    EXPECT_EQ(messages[12]["content"], "entry 11");
    EXPECT_EQ(messages[13], (Json{{"role", "user"}, {"content", repeat("ü", 800)}}));
}

TEST_F(ChatServiceTest, no_context_blocks_means_no_context_message) {
    world->http->queue_chat_content("ok");
    ASSERT_TRUE(chat(ChatRequest{"hi", {}, {}, false}));
    EXPECT_EQ(sent_messages().size(), 2u);
    EXPECT_EQ(sent_messages()[1]["content"], "hi");
}

struct ContentCase {
    const char* name;
    std::string content;
    bool allow_actions;
    std::expected<Json, std::string> expected;
};

// Nine entries, of which `open_browser` and `run_shell` are not allowed. Seven remain, and the
// limit of five cuts `toggle_mute` and `media_next`. Each id repeats its type, which shows that
// the members stay together.
std::string seven_and_two_actions() {
    Json actions = Json::array();
    const char* types[] = {"start_timer", "open_browser", "pause_timer", "resume_timer", "run_shell",
                           "stop_timer",  "set_volume",   "toggle_mute", "media_next"};
    for (const char* type : types) actions.push_back({{"type", type}, {"id", type}});
    return Json{{"reply", "Done."}, {"actions", actions}}.dump();
}

// Builds an action as chat_response_json writes it: all five members, with null for those not
// given.
Json action(const char* type, Json args = nullptr, Json id = nullptr, Json label = nullptr, Json description = nullptr) {
    return Json{{"id", id}, {"type", type}, {"label", label}, {"description", description}, {"args", args}};
}

TEST_F(ChatServiceTest, interprets_the_model_content) {
    // Each content goes through the whole of run_chat. A blank reply gives back the JSON text
    // itself, and string args or a numeric id turn into null without costing the action.
    // `Start_Timer` fails because types are matched with case, and with no action left `actions`
    // is absent altogether.
    const ContentCase cases[] = {
        {"plain JSON", R"({"reply":"  Hi there.  "})", true, Json{{"reply", "Hi there."}}},
        {"JSON wrapped in words",
         R"(Sure! {"reply":"Starting.","actions":[{"type":"start_timer","label":"Focus","args":{"minutes":25}}]} Enjoy.)",
         true, Json{{"reply", "Starting."}, {"actions", {action("start_timer", {{"minutes", 25}}, nullptr, "Focus")}}}},
        {"plain text", "  Just words, no JSON.  ", true, Json{{"reply", "Just words, no JSON."}}},
        {"braces that are not JSON", "use {curly} and } here", true, Json{{"reply", "use {curly} and } here"}}},
        {"blank reply in valid JSON", R"({"reply":"  "})", false, Json{{"reply", R"({"reply":"  "})"}}},
        {"seven allowed and two others", seven_and_two_actions(), true,
         Json{{"reply", "Done."},
              {"actions",
               {action("start_timer", nullptr, "start_timer"), action("pause_timer", nullptr, "pause_timer"),
                action("resume_timer", nullptr, "resume_timer"), action("stop_timer", nullptr, "stop_timer"),
                action("set_volume", nullptr, "set_volume")}}}},
        {"string args become null", R"({"reply":"ok","actions":[{"type":"set_volume","args":"50","confidence":0.9}]})",
         true, Json{{"reply", "ok"}, {"actions", {action("set_volume")}}}},
        {"actions not allowed", R"({"reply":"ok","actions":[{"type":"toggle_mute"}]})", false, Json{{"reply", "ok"}}},
        {"only unknown types", R"({"reply":"ok","actions":[{"type":"Start_Timer"}]})", true, Json{{"reply", "ok"}}},
        {"malformed entries are dropped, the reply stays",
         R"({"reply":"ok","actions":[7,{"id":"x"},{"type":"media_next","id":3,"description":"confidence: 0.8"}]})", true,
         Json{{"reply", "ok"}, {"actions", {action("media_next", nullptr, nullptr, nullptr, "confidence: 0.8")}}}},
        {"empty content", "", true, std::unexpected(std::string("Model returned an empty reply."))},
        {"white space only", " \n\t ", true, std::unexpected(std::string("Model returned an empty reply."))},
    };
    for (const ContentCase& c : cases) {
        // Names the case in a failure message, as all of them share one assertion line.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(answer_with(c.content, c.allow_actions), c.expected);
    }
}

TEST_F(ChatServiceTest, usage_is_answered_only_when_the_service_sent_it) {
    // With completion_tokens left out, the answer must still carry it as 0.
    auto with_usage = answer_with(R"({"reply":"ok"})", false, Json{{"prompt_tokens", 12}, {"total_tokens", 20}});
    ASSERT_TRUE(with_usage);
    EXPECT_EQ(with_usage->dump(),
              R"({"reply":"ok","usage":{"prompt_tokens":12,"completion_tokens":0,"total_tokens":20}})");
    auto without = answer_with(R"({"reply":"ok"})", false);
    ASSERT_TRUE(without);
    EXPECT_FALSE(without->contains("usage"));
}

// `arrange` prepares the world for one case, by queuing a reply or setting a fault; `error` is the
// whole text expected.
struct FailureCase {
    const char* name;
    std::function<void(sim::SimWorld&)> arrange;
    std::string error;
};

TEST_F(ChatServiceTest, service_and_transport_failures_give_their_texts) {
    // 414 characters: the prefix is 14 and 400 follow. Cut to 260, it keeps 246 of the `ş`, which
    // take two bytes each, so a cut by bytes would give a shorter text.
    const std::string long_body = "rate limited: " + repeat("ş", 400);
    // Platform errors end in their code as eight hex digits, so 28 reads 0x0000001C. Each invalid
    // byte becomes one U+FFFD, written EF BF BD. A broken body gives an empty text after status
    // 503 but a payload error after 200.
    const FailureCase cases[] = {
        {"429 with a long body",
         [&](sim::SimWorld& w) { w.http->queue_reply({429, long_body, {}, std::nullopt}); },
         "Groq API error (429): " + std::string(first_chars(long_body, 260))},
        {"error body that is not text",
         [](sim::SimWorld& w) { w.http->queue_reply({500, "bad \xff\xfe end", {}, std::nullopt}); },
         "Groq API error (500): bad \xEF\xBF\xBD\xEF\xBF\xBD end"},
        {"error body that broke off",
         [](sim::SimWorld& w) { w.http->queue_reply({503, "", {}, PlatformError{56, "Connection reset"}}); },
         "Groq API error (503): "},
        {"nothing could be sent",
         [](sim::SimWorld& w) { w.faults.fail("http.post", PlatformError{7, "Could not connect to server"}, true); },
         "Failed to call Groq API: Could not connect to server (0x00000007)"},
        {"client cannot be created",
         [](sim::SimWorld& w) { w.faults.fail("http.client", PlatformError{2, "init failed"}, true); },
         "failed to build HTTP client"},
        {"success body that broke off",
         [](sim::SimWorld& w) { w.http->queue_reply({200, "", {}, PlatformError{28, "Operation timed out"}}); },
         "Invalid Groq response payload: Operation timed out (0x0000001C)"},
        {"success body that is not JSON",
         [](sim::SimWorld& w) { w.http->queue_reply({200, "<html>", {}, std::nullopt}); },
         "Invalid Groq response payload: parse error at line 1, column 1: syntax error while parsing value - invalid literal; last read: '<'"},
        {"success body without choices",
         [](sim::SimWorld& w) { w.http->queue_reply({200, R"({"id":"x"})", {}, std::nullopt}); },
         "Invalid Groq response payload: missing field `choices`"},
        {"content of the wrong type",
         [](sim::SimWorld& w) { w.http->queue_reply({200, R"({"choices":[{"message":{"content":5}}]})", {}, std::nullopt}); },
         "Invalid Groq response payload: invalid type: integer `5`, expected a string"},
        {"no choices at all",
         [](sim::SimWorld& w) { w.http->queue_reply({200, R"({"choices":[]})", {}, std::nullopt}); },
         "Model returned an empty reply."},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the case before left behind, since all cases share one world; a fault still
        // set could decide the next result.
        world->faults.clear_all();
        world->http->clear_replies();
        c.arrange(*world);
        EXPECT_EQ(chat(ChatRequest{"hello", {}, {}, false}), std::unexpected(c.error));
    }
}

TEST_F(ChatServiceTest, refuses_unsafe_destinations_and_keys_before_sending) {
    struct Case {
        std::map<std::string, std::string> environment;
        std::string key;
        std::string error;
    };
    const Case cases[] = {
        {{{"TORVEL_GROQ_BASE_URL", "http://api.example.com"}}, "k",
         "Failed to call Groq API: TORVEL_GROQ_BASE_URL is not usable (plain http is only allowed for loopback "
         "addresses)"},
        {{}, "gsk\r\nX-Injected: 1",
         "Failed to call Groq API: the API key contains characters that cannot be sent in a header"},
    };
    // The first case is refused for its plain http address, the second for the line break in its
    // key. Both checks come before the post, so no request is recorded.
    for (const Case& c : cases) {
        environment = c.environment;
        key = c.key;
        EXPECT_EQ(chat(ChatRequest{"hello", {}, {}, false}), std::unexpected(c.error));
    }
    EXPECT_TRUE(world->http->requests().empty());

    // Plain http is accepted for a loopback address, and the trailing slash of the base does not
    // double the one before `openai`.
    environment = {{"TORVEL_GROQ_BASE_URL", "http://127.0.0.1:8931/"}};
    key = "k";
    world->http->queue_chat_content("ok");
    ASSERT_TRUE(chat(ChatRequest{"hello", {}, {}, false}));
    EXPECT_EQ(world->http->requests().back().url, "http://127.0.0.1:8931/openai/v1/chat/completions");
}

}  // namespace
}  // namespace torvel::prism
