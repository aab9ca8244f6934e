/*
 * Tests the HTTP client against a fake server on the loopback address. The chat tests go through
 * prism::run_chat with the fixture's client and run only when TORVEL_SERVICES is set; the download
 * test drives start_get() directly and has no such condition. The servers pick their replies from
 * the request, so the replies in scripted() and the values a test expects must change together.
 */
#include "platform/linux/http_curl.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <future>
#include <thread>

#include "../../../tests/fakes/fake_chat_server.hpp"
#include "prism/chat_endpoint.hpp"
#include "prism/chat_service.hpp"

namespace torvel::linux_platform {
namespace {

using testing::FakeChatServer;
using testing::FakeReply;
using testing::FakeRequest;

std::string chat_completion(const std::string& content) {
    return Json{{"choices", {{{"message", {{"role", "assistant"}, {"content", content}}}}}}}.dump();
}

class CurlChatTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("TORVEL_SERVICES") == nullptr) GTEST_SKIP() << "needs tests/services/run.sh";
    }

    // Only the base URL variable gets a value, so no other setting reaches run_chat through this
    // lookup. Calls within one test share m_http and with it the pooled handles.
    std::expected<Json, std::string> chat(const FakeChatServer& server, std::string message, bool allow_actions = true) {
        prism::ChatDependencies dependencies;
        dependencies.resolve_key = [] { return std::expected<std::string, std::string>("gsk_loopback"); };
        dependencies.http = m_http.get();
        const std::string base = server.base_url();
        dependencies.environment = [base](const char* name) -> std::optional<std::string> {
            if (std::string_view(name) == prism::kBaseUrlVariable) return base;
            return std::nullopt;
        };
        return prism::run_chat(dependencies, prism::ChatRequest{std::move(message), {}, {}, allow_actions});
    }

    std::shared_ptr<HttpPort> m_http = make_linux_http_port();
};

// The fake answers by the user's message, so one server serves every case.
FakeReply scripted(const FakeRequest& request) {
    // Invalid JSON gives a discarded value instead of an exception, so such a request has an empty
    // message and falls through to the 400 reply.
    const Json body = Json::parse(request.body, nullptr, false);
    const std::string message = body.is_object() ? body["messages"].back()["content"].get<std::string>() : "";
    if (message == "json") return {200, chat_completion(R"({"reply":"From JSON."})")};
    if (message == "wrapped") {
        // Text stands on both sides of the JSON object, and the expected result holds only what
        // the object says.
        return {200, chat_completion(
                         R"(Here: {"reply":"Timer set.","actions":[{"type":"start_timer","args":{"minutes":25,"confidence":0.9}}]} ok)")};
    }
    if (message == "plain") return {200, chat_completion("Just text.")};
    // Longer than the 260 characters that the expected error keeps, so the case also covers the
    // cut.
    if (message == "limited") return {429, std::string(300, 'x')};
    if (message == "slow") return {200, chat_completion("late"), std::chrono::milliseconds(300)};
    return {400, "unexpected message"};
}

TEST_F(CurlChatTest, talks_to_a_loopback_service_and_reads_each_kind_of_answer) {
    FakeChatServer server(scripted);
    // The wrapped action is sent without id, label and description; the expected result has them
    // as null.
    const std::pair<const char*, std::expected<Json, std::string>> cases[] = {
        {"json", Json{{"reply", "From JSON."}}},
        {"wrapped",
         Json{{"reply", "Timer set."},
              {"actions",
               {{{"id", nullptr},
                 {"type", "start_timer"},
                 {"label", nullptr},
                 {"description", nullptr},
                 {"args", {{"minutes", 25}, {"confidence", 0.9}}}}}}}},
        {"plain", Json{{"reply", "Just text."}}},
        {"limited", std::unexpected("Groq API error (429): " + std::string(260, 'x'))},
    };
    for (const auto& [message, expected] : cases) {
        SCOPED_TRACE(message);
        EXPECT_EQ(chat(server, message), expected);
    }

    const auto requests = server.requests();
    // Four cases and four requests, so the 429 was not retried.
    ASSERT_EQ(requests.size(), 4u);
    const FakeRequest& first = requests.front();
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, "/openai/v1/chat/completions");
    EXPECT_EQ(first.headers.at("authorization"), "Bearer gsk_loopback");
    EXPECT_EQ(first.headers.at("content-type"), "application/json");
    const Json body = Json::parse(first.body);
    EXPECT_EQ(body["model"], "openai/gpt-oss-20b");
    EXPECT_EQ(body["max_tokens"], 320);
    EXPECT_EQ(body["messages"].size(), 2u);
}

TEST_F(CurlChatTest, overlapping_calls_share_the_client_and_all_answer) {
    FakeChatServer server(scripted);
    const auto started = std::chrono::steady_clock::now();
    std::vector<std::future<std::expected<Json, std::string>>> calls;
    for (int i = 0; i < 4; ++i) {
        calls.push_back(std::async(std::launch::async, [&] { return chat(server, "slow"); }));
    }
    for (auto& call : calls) EXPECT_EQ(call.get(), Json({{"reply", "late"}}));
    // One after another, four replies delayed by 300 ms each would take at least 1200 ms, so
    // finishing sooner shows that the calls overlapped.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(1200))
        << "the calls waited for each other";
}

TEST_F(CurlChatTest, a_refused_connection_is_a_call_failure) {
    int closed_port = 0;
    {
        // Starting and destroying a server yields a port that was in use a moment ago and has no
        // listener now.
        FakeChatServer gone(scripted);
        closed_port = gone.port();
    }
    prism::ChatDependencies dependencies;
    dependencies.resolve_key = [] { return std::expected<std::string, std::string>("k"); };
    dependencies.http = m_http.get();
    dependencies.environment = [closed_port](const char*) -> std::optional<std::string> {
        return "http://127.0.0.1:" + std::to_string(closed_port);
    };
    auto result = prism::run_chat(dependencies, prism::ChatRequest{"json", {}, {}, false});
    ASSERT_FALSE(result);
    EXPECT_TRUE(result.error().starts_with("Failed to call Groq API: ")) << result.error();
    // The number is the CURLcode that post() passes on as the error code.
    EXPECT_TRUE(result.error().ends_with("(0x00000007)")) << result.error();  // could not connect
}

TEST_F(CurlChatTest, a_service_that_stalls_is_abandoned_after_fifteen_seconds) {
    // The reply is due after 20 s, so an elapsed time below 17 s shows that the client gave up by
    // itself.
    FakeChatServer server([](const FakeRequest&) { return FakeReply{200, chat_completion("too late"), std::chrono::seconds(20)}; });
    const auto started = std::chrono::steady_clock::now();
    auto result = chat(server, "anything");
    const auto elapsed = std::chrono::steady_clock::now() - started;
    ASSERT_FALSE(result);
    // libcurl gives the time in milliseconds, so the prefix matches 15000 to 15999. This wording
    // comes from the error buffer; curl_easy_strerror() words a time-out differently.
    EXPECT_TRUE(result.error().starts_with("Failed to call Groq API: Operation timed out after 15")) << result.error();
    EXPECT_GE(elapsed, std::chrono::milliseconds(14900));
    EXPECT_LT(elapsed, std::chrono::milliseconds(17000));
}

// Polls a download the way a service does, until it has ended.
PlatformResult<std::vector<std::uint8_t>> finish(Pending<std::vector<std::uint8_t>> transfer) {
    // Longer than the 2 s limit the test gives each transfer, so reaching it means that polling no
    // longer brings the transfer to an end.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        const auto status = transfer->status();
        if (!status) return std::unexpected(status.error());
        if (*status != OperationStatus::started) break;
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the download never ended";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // The transfer is dropped on return, which hands its handle back to the pool.
    return transfer->results();
}

TEST(CurlDownloadTest, reads_a_binary_body_across_redirects_and_fails_past_the_cap_or_on_an_error_status) {
    constexpr char kPicture[] = "\x89PNG\0\xff\x01tail";
    // The literal has a zero byte after PNG, so the length is passed: 11 bytes without the
    // terminator. Read as a C string it would end after four.
    const std::string picture(kPicture, sizeof kPicture - 1);
    FakeChatServer server([&](const FakeRequest& request) {
        if (request.method != "GET") return FakeReply{405, ""};
        if (request.path == "/art") return FakeReply{200, picture};
        if (request.path == "/moved") return FakeReply{302, "", {}, "Location: /art\r\n"};
        // One byte over the cap of 64 that the requests below set.
        if (request.path == "/big") return FakeReply{200, std::string(65, 'x')};
        return FakeReply{404, "gone"};
    });
    // One client serves the cases in turn, so /missing runs on the handle that the aborted /big
    // transfer gave back.
    auto http = make_linux_http_port();
    const std::vector<std::uint8_t> expected(picture.begin(), picture.end());
    const std::pair<const char*, bool> cases[] = {{"/art", true}, {"/moved", true}, {"/big", false}, {"/missing", false}};
    for (const auto& [path, succeeds] : cases) {
        SCOPED_TRACE(path);
        auto body = finish(http->start_get(HttpGetRequest{server.base_url() + path, std::chrono::seconds(2), 64, 3}));
        ASSERT_EQ(body.has_value(), succeeds);
        if (succeeds) {
            EXPECT_EQ(*body, expected);
        }
    }
}

}  // namespace
}  // namespace torvel::linux_platform
