/*
 * Tests desktop actions, global shortcuts and the reading of the display setting. Events go into a
 * recording sink, and seen reduces them to short "id/source" strings that are compared with
 * expected outcomes. The shortcut tests use a scripted port that reports fixed results and lets a
 * test press a shortcut by id.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/desktop_actions.hpp"
#include "core/display_choice.hpp"
#include "core/global_shortcuts.hpp"
#include "core/reserved_shortcuts.hpp"

namespace torvel {
namespace {

// Keeps every event in the order it was sent, with its own copy of name and payload.
class RecordingEvents : public EventSink {
public:
    void emit(std::string_view name, const Json& payload) override { emitted.emplace_back(std::string(name), payload); }
    std::vector<std::pair<std::string, Json>> emitted;
};

// What the page was told, as "id/source" per event, plus the exit codes asked for.
struct Outcome {
    std::vector<std::string> actions;
    std::vector<int> quits;
    bool operator==(const Outcome&) const = default;
};

// Drops everything in the payload but id and source, so a test that cares about other fields must
// look at the recorded events itself.
Outcome seen(const RecordingEvents& events, std::vector<int> quits) {
    Outcome outcome{{}, std::move(quits)};
    for (const auto& [name, payload] : events.emitted) {
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros cannot be used in a
        // function that returns a value.
        EXPECT_EQ(name, "workflow-action");
        outcome.actions.push_back(payload.at("id").get<std::string>() + "/" + payload.at("source").get<std::string>());
    }
    return outcome;
}

// Runs each action and its tray item side by side and compares the outcomes, so the test needs no
// expected events of its own. "Quit" and "" pair with an unknown tray item, which shows that names
// match exactly, case included.
TEST(DesktopActions, each_action_does_what_its_tray_item_does) {
    EXPECT_EQ(std::vector<std::string_view>(desktop_action_names().begin(), desktop_action_names().end()),
              (std::vector<std::string_view>{"toggle-expand", "open-productivity", "open-prism", "quick-task", "quit"}));
    struct Case {
        std::string_view action;
        std::string_view tray_item;
    };
    const Case cases[] = {{"toggle-expand", "workflow_toggle_expand"},
                          {"open-productivity", "workflow_open_productivity"},
                          {"open-prism", "workflow_open_prism"},
                          {"quick-task", "workflow_quick_task"},
                          {"quit", "quit"},
                          {"Quit", "no such item"},
                          {"", "no such item"}};
    for (const auto& c : cases) {
        RecordingEvents by_desktop;
        RecordingEvents by_tray;
        std::vector<int> desktop_quits;
        std::vector<int> tray_quits;
        handle_desktop_action(c.action, by_desktop, [&](int code) { desktop_quits.push_back(code); });
        handle_tray_choice(c.tray_item, by_tray, [&](int code) { tray_quits.push_back(code); });
        const Outcome desktop = seen(by_desktop, desktop_quits);
        EXPECT_EQ(desktop, seen(by_tray, tray_quits)) << c.action;
        // Two equal outcomes could both be wrong, so unknown names are also checked to have caused
        // no event and no quit.
        if (c.tray_item == "no such item") EXPECT_EQ(desktop, Outcome{}) << c.action;
    }
    // The task title lies outside what seen compares, so it is checked on the raw payload.
    RecordingEvents quick;
    handle_desktop_action("quick-task", quick, [](int) {});
    ASSERT_EQ(quick.emitted.size(), 1u);
    EXPECT_EQ(quick.emitted[0].second.at("args"), (Json{{"title", "Tray quick task"}}));
}

TEST(DesktopActions, a_second_start_toggles_the_panel) {
    RecordingEvents events;
    handle_second_start(events);
    EXPECT_EQ(seen(events, {}), (Outcome{{"toggle_expand/tray"}, {}}));
}

// Stands in for the system's shortcut mechanism with one outcome per id: one held elsewhere, one
// bound with a different trigger text, the rest bound plainly.
class ScriptedShortcuts : public GlobalShortcutPort {
public:
    std::string_view mechanism() const override { return "test grab"; }
    // Reports arrive before bind returns, which lets the test read the whole log straight after
    // installing.
    void bind(std::span<const GlobalShortcut> shortcuts, FiredHandler fired, ReportHandler report) override {
        asked.assign(shortcuts.begin(), shortcuts.end());
        m_fired = std::move(fired);
        for (const auto& shortcut : shortcuts) {
            if (shortcut.id == "open_prism_tab") {
                report({shortcut.id, ShortcutOutcome::held_elsewhere, ""});
            } else if (shortcut.id == "toggle_expand") {
                report({shortcut.id, ShortcutOutcome::bound, "Super+T"});
            } else {
                report({shortcut.id, ShortcutOutcome::bound, ""});
            }
        }
    }
    // Needs an earlier bind, which supplies the handler.
    void press(std::string_view id) { m_fired(id); }
    std::vector<GlobalShortcut> asked;

private:
    FiredHandler m_fired;
};

TEST(GlobalShortcuts, binds_the_three_reserved_shortcuts_and_fires_their_tray_actions) {
    ScriptedShortcuts port;
    RecordingEvents events;
    // The outcome lines go to stderr, so capturing must start before the shortcuts are installed.
    testing::internal::CaptureStderr();
    install_global_shortcuts(&port, events);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log,
              "[TORVEL] Global shortcut Alt+Shift+P -> OpenProductivityTab: bound (test grab)\n"
              "[TORVEL] Global shortcut Alt+Shift+A -> OpenPrismTab: held by another program, skipped\n"
              "[TORVEL] Global shortcut Alt+Shift+Space -> ToggleExpand: bound (test grab: Super+T)\n");
    // ASSERT stops the test here on a wrong count, before asked[2] is read.
    ASSERT_EQ(port.asked.size(), 3u);
    EXPECT_EQ(port.asked[2].key, "space");
    EXPECT_EQ(port.asked[2].modifiers, kShortcutAlt | kShortcutShift);

    port.press("toggle_expand");
    port.press("open_productivity_tab");
    // An id that belongs to no shortcut must add no event, so only two are expected below.
    port.press("something_else");
    EXPECT_EQ(seen(events, {}), (Outcome{{"toggle_expand/tray", "open_productivity_tab/tray"}, {}}));
}

// The reason given in the report ends up in brackets at the end of the line.
TEST(GlobalShortcuts, a_refusal_names_its_reason) {
    EXPECT_EQ(shortcut_outcome_line({"open_prism_tab", ShortcutOutcome::refused, "the user declined"}, "desktop portal"),
              "[TORVEL] Global shortcut Alt+Shift+A -> OpenPrismTab: not bound, skipped (the user declined)");
}

TEST(DisplayChoice, reads_the_settings_words) {
    struct Case {
        const char* display;
        const char* name;
        DisplayChoice expected;
    };
    // The name is kept only for "named": the first row drops "HDMI-1". "Pointer" falls back to
    // primary because the words are case-sensitive.
    const Case cases[] = {
        {"primary", "HDMI-1", {DisplayChoiceKind::primary, ""}},
        {"pointer", "", {DisplayChoiceKind::pointer, ""}},
        {"named", "HDMI-1", {DisplayChoiceKind::named, "HDMI-1"}},
        {"named", "", {DisplayChoiceKind::primary, ""}},
        {"Pointer", "", {DisplayChoiceKind::primary, ""}},
        {"", "", {DisplayChoiceKind::primary, ""}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(display_choice_from_settings(c.display, c.name), c.expected) << c.display << "/" << c.name;
    }
}

}  // namespace
}  // namespace torvel
