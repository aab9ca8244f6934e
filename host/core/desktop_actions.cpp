/*
 * Maps desktop action names to tray items through one table and passes the choice to
 * handle_tray_choice, so both routes share the same behaviour. The list of names is derived from
 * that table.
 */
#include "core/desktop_actions.hpp"

#include <array>

namespace torvel {

namespace {

struct DesktopAction {
    std::string_view name;
    std::string_view tray_item;
};

// Desktop entry action names allow letters, digits and '-' only.
constexpr std::array kDesktopActions = {
    DesktopAction{"toggle-expand", "workflow_toggle_expand"},
    DesktopAction{"open-productivity", "workflow_open_productivity"},
    DesktopAction{"open-prism", "workflow_open_prism"},
    DesktopAction{"quick-task", "workflow_quick_task"},
    DesktopAction{"quit", "quit"},
};

// Filled at compile time in table order. Its static storage keeps the span from
// desktop_action_names usable for the whole run.
constexpr std::array<std::string_view, kDesktopActions.size()> kNames = [] {
    std::array<std::string_view, kDesktopActions.size()> names{};
    for (std::size_t i = 0; i < kDesktopActions.size(); ++i) names[i] = kDesktopActions[i].name;
    return names;
}();

}  // namespace

std::span<const std::string_view> desktop_action_names() { return kNames; }

void handle_desktop_action(std::string_view action, EventSink& events, const QuitProcess& quit) {
    for (const auto& entry : kDesktopActions) {
        if (entry.name == action) {
            handle_tray_choice(entry.tray_item, events, quit);
            return;
        }
    }
}

// The quit callback is empty, so a second start cannot end the running process through it.
void handle_second_start(EventSink& events) {
    handle_tray_choice("workflow_toggle_expand", events, [](int) {});
}

}  // namespace torvel
