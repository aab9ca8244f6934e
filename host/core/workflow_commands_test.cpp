/*
 * Calls the command handlers directly on a simulated platform and compares their JSON answers and
 * error texts with expected values. Each fixture test starts with its own world, platform, event
 * recorder and context; run() wraps the arguments and calls the handler, and the test then looks
 * at the recorded events or at the simulated services. Failures are scripted by naming a platform
 * step in the world's faults. The timestamp conversion is tested without the fixture.
 */
#include "core/workflow_commands.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "core/workflow_action.hpp"
#include "platform/platform.hpp"
#include "platform/sim/sim_autostart.hpp"
#include "platform/sim/sim_launcher.hpp"
#include "platform/sim/sim_world.hpp"

namespace torvel {
namespace {

// Keeps every emitted event in order for inspection after the handler returns. The name is copied
// into a string because a string_view does not own its text.
class RecordingEvents : public EventSink {
public:
    void emit(std::string_view name, const Json& payload) override { emitted.emplace_back(std::string(name), payload); }
    std::vector<std::pair<std::string, Json>> emitted;
};

// Members are initialized in declaration order, and the setup depends on it: the platform is made
// from the world, and the context from the platform and the recorder. The world stays at hand so
// tests can script it and read its state.
class WorkflowCommandsTest : public ::testing::Test {
public:
    std::shared_ptr<sim::SimWorld> m_world = sim::make_sim_world();
    Platform m_platform = sim::make_sim_platform(m_world);
    RecordingEvents m_events;
    CommandContext m_context{m_platform, m_events, "/nonexistent"};

    // The handler is passed in, so the name does not select it; the name shows up in argument
    // error texts and has to match the command there.
    CommandResult run(CommandHandler handler, const char* name, Json args = Json::object()) {
        return handler(m_context, CommandArgs(name, std::move(args)));
    }
};

std::uint64_t now_ms() { return unix_millis(std::chrono::system_clock::now()); }

TEST_F(WorkflowCommandsTest, dispatch_emits_the_action_with_source_ui_and_answers_null) {
    struct Case {
        const char* label;
        Json args;
        Json expected_args;
    };
    // A missing args key and an explicit null must both arrive as null, while an object or a
    // scalar must arrive unchanged.
    const std::vector<Case> cases = {
        {"no args", Json{{"actionId", "open_settings_tab"}}, Json(nullptr)},
        {"args null", Json{{"actionId", "open_settings_tab"}, {"args", nullptr}}, Json(nullptr)},
        {"args passed through untouched",
         Json{{"actionId", "open_settings_tab"}, {"args", Json{{"title", 5}, {"extra", Json::array({1, "x"})}}}},
         Json{{"title", 5}, {"extra", Json::array({1, "x"})}}},
        {"a scalar args", Json{{"actionId", "open_settings_tab"}, {"args", "text"}}, Json("text")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        m_events.emitted.clear();
        // Reading the clock on both sides of the call lets the stamp be checked as a range,
        // without a fake clock.
        const auto before = now_ms();
        auto result = run(dispatch_workflow_action, "dispatch_workflow_action", c.args);
        const auto after = now_ms();
        ASSERT_TRUE(result.has_value()) << result.error();
        EXPECT_EQ(*result, Json(nullptr));
        // Has to end the test on failure, because front() on an empty vector is undefined.
        ASSERT_EQ(m_events.emitted.size(), 1U);
        const auto& [name, payload] = m_events.emitted.front();
        EXPECT_EQ(name, "workflow-action");
        // Field order is part of the event's form.
        std::vector<std::string> keys;
        for (const auto& item : payload.items()) keys.push_back(item.key());
        EXPECT_EQ(keys, (std::vector<std::string>{"id", "args", "source", "timestamp"}));
        EXPECT_EQ(payload["id"], "open_settings_tab");
        EXPECT_EQ(payload["args"], c.expected_args);
        EXPECT_EQ(payload["source"], "ui");
        ASSERT_TRUE(payload["timestamp"].is_number_unsigned());
        EXPECT_GE(payload["timestamp"].get<std::uint64_t>(), before);
        EXPECT_LE(payload["timestamp"].get<std::uint64_t>(), after);
    }
}

TEST_F(WorkflowCommandsTest, every_wire_id_dispatches_as_itself) {
    // The ids are written out instead of read from the action table, so a renamed or misplaced row
    // there fails here. A new action must be added to this list by hand.
    for (const char* id : {"toggle_expand", "open_timer_tab", "open_media_tab", "open_notifications_tab",
                           "open_settings_tab", "open_prism_tab", "open_productivity_tab", "quick_add_task"}) {
        m_events.emitted.clear();
        ASSERT_TRUE(run(dispatch_workflow_action, "dispatch_workflow_action", {{"actionId", id}}).has_value()) << id;
        ASSERT_EQ(m_events.emitted.size(), 1U) << id;
        EXPECT_EQ(m_events.emitted.front().second["id"], id);
    }
}

TEST_F(WorkflowCommandsTest, dispatch_refuses_unknown_ids_and_emits_nothing) {
    struct Case {
        Json args;
        std::string error;
    };
    // The first three ids reach the lookup and miss it, by letter case, by a trailing space and by
    // being empty. The last two fail earlier, while actionId is read as a string, and so carry the
    // argument error instead.
    const std::vector<Case> cases = {
        {Json{{"actionId", "Toggle_Expand"}}, "Unknown workflow action: Toggle_Expand"},
        {Json{{"actionId", "toggle_expand "}}, "Unknown workflow action: toggle_expand "},
        {Json{{"actionId", ""}}, "Unknown workflow action: "},
        {Json::object(),
         "invalid args `actionId` for command `dispatch_workflow_action`: command dispatch_workflow_action missing "
         "required key actionId"},
        {Json{{"actionId", 3}},
         "invalid args `actionId` for command `dispatch_workflow_action`: invalid type: integer `3`, expected a string"},
    };
    for (const auto& c : cases) {
        auto result = run(dispatch_workflow_action, "dispatch_workflow_action", c.args);
        ASSERT_FALSE(result.has_value()) << c.args.dump();
        EXPECT_EQ(result.error(), c.error);
    }
    // The loop never clears the recorder, so this single check covers all the cases.
    EXPECT_TRUE(m_events.emitted.empty());
}

TEST(WorkflowActionTest, a_clock_before_1970_stamps_zero) {
    using std::chrono::system_clock;
    // Five milliseconds before the epoch must give 0 and not a wrapped unsigned value; the next
    // line shows that a later time keeps its milliseconds.
    EXPECT_EQ(unix_millis(system_clock::time_point(std::chrono::milliseconds(-5))), 0U);
    EXPECT_EQ(unix_millis(system_clock::time_point(std::chrono::milliseconds(1700000000123))), 1700000000123U);
}

TEST_F(WorkflowCommandsTest, autostart_follows_the_entry_on_and_off) {
    auto check = [&] { return run(check_autostart_enabled, "check_autostart_enabled"); };
    ASSERT_EQ(check(), Json(false));
    ASSERT_EQ(run(set_autostart_enabled, "set_autostart_enabled", {{"enabled", true}}), Json(nullptr));
    EXPECT_EQ(check(), Json(true));
    // Switched off in the desktop's own settings: the entry exists but is off.
    m_world->autostart->set_user_disabled(true);
    EXPECT_EQ(check(), Json(false));
    // Enabling must also undo the switch-off made in the desktop's settings, not just find that an
    // entry exists.
    ASSERT_EQ(run(set_autostart_enabled, "set_autostart_enabled", {{"enabled", true}}), Json(nullptr));
    EXPECT_EQ(check(), Json(true));
    ASSERT_EQ(run(set_autostart_enabled, "set_autostart_enabled", {{"enabled", false}}), Json(nullptr));
    EXPECT_EQ(check(), Json(false));
    // Disabling has to remove the entry; check() alone could not tell that from an entry that is
    // present but off.
    EXPECT_FALSE(m_world->autostart->present());
}

TEST_F(WorkflowCommandsTest, autostart_failures_name_the_operation) {
    // The code reappears in the expected texts as eight hex digits, so 5 reads as 0x00000005 after
    // the message.
    const PlatformError denied{5, "Access is denied."};
    struct Case {
        const char* step;
        CommandHandler handler;
        const char* command;
        Json args;
        const char* error;
    };
    // In the last case the platform step is set to fail too, yet the argument error is expected:
    // the value must be read before autostart is touched.
    const std::vector<Case> cases = {
        {"autostart.is_enabled", check_autostart_enabled, "check_autostart_enabled", Json::object(),
         "Failed to check autostart status: Access is denied. (0x00000005)"},
        {"autostart.enable", set_autostart_enabled, "set_autostart_enabled", Json{{"enabled", true}},
         "Failed to enable autostart: Access is denied. (0x00000005)"},
        {"autostart.disable", set_autostart_enabled, "set_autostart_enabled", Json{{"enabled", false}},
         "Failed to disable autostart: Access is denied. (0x00000005)"},
        {"autostart.enable", set_autostart_enabled, "set_autostart_enabled", Json{{"enabled", "yes"}},
         "invalid args `enabled` for command `set_autostart_enabled`: invalid type: string \"yes\", expected a "
         "boolean"},
    };
    for (const auto& c : cases) {
        // Drops the previous case's fault, so that only the step named by this case fails.
        m_world->faults.clear_all();
        m_world->faults.fail(c.step, denied);
        auto result = run(c.handler, c.command, c.args);
        ASSERT_FALSE(result.has_value()) << c.error;
        EXPECT_EQ(result.error(), c.error);
    }
}

TEST_F(WorkflowCommandsTest, autostart_without_the_facility_fails_with_the_operation_text) {
    // The context was built earlier but works on this same platform object, so the handlers see
    // the facility gone.
    m_platform.autostart = nullptr;
    auto checked = run(check_autostart_enabled, "check_autostart_enabled");
    ASSERT_FALSE(checked.has_value());
    // Only the operation's prefix is fixed here; the reason after it may change without breaking
    // the test.
    EXPECT_TRUE(checked.error().starts_with("Failed to check autostart status: ")) << checked.error();
    auto enabled = run(set_autostart_enabled, "set_autostart_enabled", {{"enabled", true}});
    ASSERT_FALSE(enabled.has_value());
    EXPECT_TRUE(enabled.error().starts_with("Failed to enable autostart: ")) << enabled.error();
}

TEST_F(WorkflowCommandsTest, website_opens_the_configured_address_with_the_default_handler) {
    auto result = run(open_zentobrix_website, "open_zentobrix_website");
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, Json(nullptr));
    EXPECT_TRUE(zentobrix_website_address().starts_with("https://")) << zentobrix_website_address();
    // The simulated launcher records an opened address with a "uri:" prefix. Comparing the whole
    // list also proves that it was opened exactly once.
    EXPECT_EQ(m_world->launcher->opened(), (std::vector<std::string>{"uri:" + std::string(zentobrix_website_address())}));
}

TEST_F(WorkflowCommandsTest, website_failures_carry_the_shell_code) {
    // The fault's code 2 must come through in the parentheses; its message is empty and plays no
    // part in the text.
    m_world->faults.fail("launcher.open_uri", PlatformError{2, ""});
    auto refused = run(open_zentobrix_website, "open_zentobrix_website");
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "Could not open Zento Brix website (2)");

    // The scripted fault has to go first, or the second call would fail with 2 again instead of
    // reaching the launcher's own refusal.
    m_world->faults.clear_all();
    m_world->launcher->load(Json{{"uris_open", false}});
    auto no_browser = run(open_zentobrix_website, "open_zentobrix_website");
    ASSERT_FALSE(no_browser.has_value());
    EXPECT_EQ(no_browser.error(), "Could not open Zento Brix website (31)");
    // Covers both attempts above: a refused address must not be recorded as opened.
    EXPECT_TRUE(m_world->launcher->opened().empty());
}

}  // namespace
}  // namespace torvel
