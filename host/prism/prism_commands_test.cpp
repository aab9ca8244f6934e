/*
 * Runs the three command handlers against a simulated platform and compares each whole result,
 * value or error text. The fixture clears GROQ_API_KEY first, so a key can only come from what a
 * test saves or sets itself. Calls within a test share one platform and one folder, so what one
 * command stores is there for the next. Replies are queued on the simulated HTTP client before a
 * chat, and the requests it recorded are inspected afterwards.
 */
#include "prism/prism_commands.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sim/sim_http.hpp"
#include "platform/sim/sim_world.hpp"
#include "platform/process_environment.hpp"
#include "prism/prism_test_support.hpp"

namespace torvel {
namespace {

class NoEvents : public EventSink {
public:
    void emit(std::string_view, const Json&) override {}
};

// The commands read GROQ_API_KEY from the process environment; each test
// starts without it and puts back what was there.
class PrismCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The text is copied before the removal, because getenv's pointer may not survive a change
        // to the environment.
        if (const char* value = std::getenv("GROQ_API_KEY")) m_saved_variable = value;
        environment::remove_variable("GROQ_API_KEY");
    }
    void TearDown() override {
        // An empty optional means the variable was unset before, so it is removed rather than set
        // to an empty string.
        if (m_saved_variable) {
            environment::set_variable("GROQ_API_KEY", *m_saved_variable);
        } else {
            environment::remove_variable("GROQ_API_KEY");
        }
    }

    CommandResult call(CommandHandler handler, const char* name, Json args) {
        CommandContext context{platform, events, folder.path() / "TORVEL"};
        return handler(context, CommandArgs(name, std::move(args)));
    }

    // Declared before `platform`, which is built from it, since members are initialized in
    // declaration order.
    std::shared_ptr<sim::SimWorld> world = sim::make_sim_world();
    Platform platform = sim::make_sim_platform(world);
    NoEvents events;
    prism::testing::TemporaryFolder folder;

private:
    std::optional<std::string> m_saved_variable;
};

// Builds a well-formed request, so a test can spoil one field and know the others are not the
// cause.
Json chat_args(const char* message) {
    return Json{{"request", {{"userMessage", message}, {"conversation", Json::array()},
                             {"contextBlocks", Json::array()}, {"allowActions", false}}}};
}

// The steps build on each other: no key, a saved key, then a blank save with a key in the
// environment.
TEST_F(PrismCommandsTest, a_saved_key_is_reported_and_used_for_the_next_chat) {
    EXPECT_EQ(call(has_prism_api_key, "has_prism_api_key", Json::object()), Json(false));
    EXPECT_EQ(call(prism_chat, "prism_chat", chat_args("hi")), std::unexpected(std::string("PRISM_API_KEY_MISSING")));

    EXPECT_EQ(call(save_prism_api_key, "save_prism_api_key", {{"apiKey", "  gsk_saved  "}}), Json(true));
    EXPECT_EQ(call(has_prism_api_key, "has_prism_api_key", Json::object()), Json(true));

    world->http->queue_chat_content(R"({"reply":"Hello."})");
    EXPECT_EQ(call(prism_chat, "prism_chat", chat_args("hi")), Json({{"reply", "Hello."}}));
    EXPECT_EQ(world->http->requests().back().headers[0].value, "Bearer gsk_saved");

    // Saving a blank key answers false, and the next chat must use the variable's key, trimmed,
    // instead of gsk_saved.
    EXPECT_EQ(call(save_prism_api_key, "save_prism_api_key", {{"apiKey", " "}}), Json(false));
    environment::set_variable("GROQ_API_KEY", " gsk_from_environment ");
    // Content that is not JSON is expected back whole as the reply.
    world->http->queue_chat_content("plain");
    EXPECT_EQ(call(prism_chat, "prism_chat", chat_args("hi")), Json({{"reply", "plain"}}));
    EXPECT_EQ(world->http->requests().back().headers[0].value, "Bearer gsk_from_environment");
}

TEST_F(PrismCommandsTest, malformed_arguments_are_reported_as_invalid_args) {
    Json no_actions_flag = chat_args("hi");
    no_actions_flag["request"].erase("allowActions");
    Json numeric_role = chat_args("hi");
    numeric_role["request"]["conversation"] = Json::array({{{"role", 1}, {"content", "x"}}});
    Json block_list = chat_args("hi");
    block_list["request"]["contextBlocks"] = "none";

    const std::pair<Json, std::string> cases[] = {
        {Json::object(),
         "invalid args `request` for command `prism_chat`: command prism_chat missing required key request"},
        {Json{{"request", nullptr}},
         "invalid args `request` for command `prism_chat`: invalid type: null, expected struct PrismChatRequest"},
        {no_actions_flag, "invalid args `request` for command `prism_chat`: missing field `allowActions`"},
        {numeric_role, "invalid args `request` for command `prism_chat`: invalid type: integer `1`, expected a string"},
        {block_list,
         "invalid args `request` for command `prism_chat`: invalid type: string \"none\", expected a sequence"},
    };
    for (const auto& [args, error] : cases) {
        EXPECT_EQ(call(prism_chat, "prism_chat", args), std::unexpected(error)) << args.dump();
    }
    EXPECT_EQ(call(save_prism_api_key, "save_prism_api_key", {{"apiKey", 5}}),
              std::unexpected(std::string(
                  "invalid args `apiKey` for command `save_prism_api_key`: invalid type: integer `5`, expected a string")));
    // No key is saved in this test, yet the errors concern the arguments, so arguments must be
    // decoded before the key is looked up and before anything is sent.
    EXPECT_TRUE(world->http->requests().empty());
}

}  // namespace
}  // namespace torvel
