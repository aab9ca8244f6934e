/*
 * Runs the tray menu against a simulated platform and records what comes out of it. The fixture
 * installs the tray on a simulated world; tests choose items by id and then inspect the collected
 * events and exit codes. One further test, which needs no fixture, compares the reserved shortcut
 * log text as a whole.
 */
#include "core/tray_menu.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/reserved_shortcuts.hpp"
#include "platform/sim/sim_tray.hpp"
#include "platform/sim/sim_world.hpp"

namespace torvel {
namespace {

// Stores a copy of the name and payload of each event, in order of arrival; the name becomes a
// std::string because the view may not outlive the call.
class RecordingEvents : public EventSink {
public:
    void emit(std::string_view name, const Json& payload) override { emitted.emplace_back(std::string(name), payload); }
    std::vector<std::pair<std::string, Json>> emitted;
};

class TrayMenuTest : public ::testing::Test {
public:
    std::shared_ptr<sim::SimWorld> m_world = sim::make_sim_world();
    RecordingEvents m_events;
    std::vector<int> m_quits;

    // The quit callback records the exit code instead of ending the test process. Tests call this
    // themselves, so that faults can be set up first.
    std::expected<void, std::string> install() {
        return install_tray(m_world->tray.get(), m_events, [this](int code) { m_quits.push_back(code); });
    }
};

TEST_F(TrayMenuTest, shows_the_five_items_in_order_with_their_texts) {
    ASSERT_TRUE(install().has_value());
    std::vector<std::pair<std::string, std::string>> shown;
    for (const auto& item : m_world->tray->menu()) shown.emplace_back(item.id, item.text);
    // Compares the whole list at once, so a missing, extra or reordered item fails as well as a
    // changed text.
    EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{
                         {"workflow_toggle_expand", "Toggle Expand"},
                         {"workflow_open_productivity", "Open Productivity"},
                         {"workflow_open_prism", "Open Prism"},
                         {"workflow_quick_task", "Quick Add Task"},
                         {"quit", "Quit TORVEL"},
                     }));
    EXPECT_TRUE(m_world->tray->icon_shown());
}

TEST_F(TrayMenuTest, workflow_items_emit_their_action_from_the_tray) {
    ASSERT_TRUE(install().has_value());
    struct Case {
        const char* item;
        const char* action;
        Json args;
    };
    const std::vector<Case> cases = {
        {"workflow_toggle_expand", "toggle_expand", Json(nullptr)},
        {"workflow_open_productivity", "open_productivity_tab", Json(nullptr)},
        {"workflow_open_prism", "open_prism_tab", Json(nullptr)},
        {"workflow_quick_task", "quick_add_task", Json{{"title", "Tray quick task"}}},
    };
    for (const auto& c : cases) {
        // Emptied for each case, so the size check below proves that one choice sends exactly one
        // event.
        m_events.emitted.clear();
        ASSERT_TRUE(m_world->tray->choose(c.item)) << c.item;
        ASSERT_EQ(m_events.emitted.size(), 1U) << c.item;
        const auto& [name, payload] = m_events.emitted.front();
        EXPECT_EQ(name, "workflow-action");
        EXPECT_EQ(payload["id"], c.action);
        EXPECT_EQ(payload["args"], c.args);
        EXPECT_EQ(payload["source"], "tray");
        // The time differs between runs, so it is only required to be above zero.
        EXPECT_GT(payload["timestamp"].get<std::uint64_t>(), 0U);
    }
    EXPECT_TRUE(m_quits.empty());
}

TEST_F(TrayMenuTest, quit_ends_with_exit_code_zero_and_emits_nothing) {
    ASSERT_TRUE(install().has_value());
    ASSERT_TRUE(m_world->tray->choose("quit"));
    EXPECT_EQ(m_quits, std::vector<int>{0});
    EXPECT_TRUE(m_events.emitted.empty());
}

TEST_F(TrayMenuTest, other_ids_are_ignored) {
    const QuitProcess quit = [this](int code) { m_quits.push_back(code); };
    // Near misses: another letter case, a trailing space, a cut-off id, the action id used in
    // events in place of the item id, and an empty string.
    for (const char* id : {"Quit", "quit ", "workflow_quick", "toggle_expand", ""}) {
        handle_tray_choice(id, m_events, quit);
    }
    EXPECT_TRUE(m_quits.empty());
    EXPECT_TRUE(m_events.emitted.empty());
}

TEST_F(TrayMenuTest, a_failing_step_stops_the_install_and_names_the_step) {
    const PlatformError failure{0x80004005, "Unspecified error"};
    struct Case {
        const char* step;
        const char* error;
        // The icon is shown before the handler step, so a failure there leaves it visible; the two
        // earlier failures leave it hidden.
        bool icon_shown;
    };
    const std::vector<Case> cases = {
        {"tray.create_menu", "Failed to create the tray menu: Unspecified error (0x80004005)", false},
        {"tray.create_icon", "Failed to create the tray icon: Unspecified error (0x80004005)", false},
        {"tray.set_choice_handler", "Failed to install the tray menu handler: Unspecified error (0x80004005)", true},
    };
    for (const auto& c : cases) {
        // A new world per case keeps the previous case's fault and icon from affecting this one.
        m_world = sim::make_sim_world();
        m_world->faults.fail(c.step, failure);
        auto installed = install();
        ASSERT_FALSE(installed.has_value()) << c.step;
        EXPECT_EQ(installed.error(), c.error);
        EXPECT_EQ(m_world->tray->icon_shown(), c.icon_shown) << c.step;
        // Without an installed handler a click does nothing.
        m_world->tray->choose("quit");
        EXPECT_TRUE(m_quits.empty()) << c.step;
    }
    // Without a tray the install must report an error and not dereference the pointer.
    EXPECT_FALSE(install_tray(nullptr, m_events, [](int) {}).has_value());
}

// Matching the full string fixes the order, the wording and the final line break together.
TEST(ReservedShortcutsTest, three_lines_in_order_and_nothing_else) {
    EXPECT_EQ(reserved_shortcut_lines(),
              "[TORVEL] Global shortcut mapping reserved: Alt+Shift+P -> OpenProductivityTab (no-op baseline)\n"
              "[TORVEL] Global shortcut mapping reserved: Alt+Shift+A -> OpenPrismTab (no-op baseline)\n"
              "[TORVEL] Global shortcut mapping reserved: Alt+Shift+Space -> ToggleExpand (no-op baseline)\n");
}

}  // namespace
}  // namespace torvel
