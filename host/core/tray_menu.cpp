/*
 * Defines the tray menu and turns a chosen item id into either a process exit or a workflow event.
 * Installation hands the item list to the port, shows the icon and then registers a handler that
 * passes the chosen id to the dispatch function. That function checks for quit first, then looks
 * the id up in a second table that pairs item ids with actions.
 */
#include "core/tray_menu.hpp"

#include <array>
#include <optional>
#include <utility>

#include "core/workflow_action.hpp"

namespace torvel {

namespace {

constexpr std::string_view kQuitItem = "quit";
constexpr int kQuitExitCode = 0;

// The workflow ids here must match those in kTrayWorkflows exactly; an item without a partner
// there would be shown, but choosing it would do nothing.
const std::array<TrayMenuItem, 5> kTrayMenu = {{
    {"workflow_toggle_expand", "Toggle Expand"},
    {"workflow_open_productivity", "Open Productivity"},
    {"workflow_open_prism", "Open Prism"},
    {"workflow_quick_task", "Quick Add Task"},
    {std::string(kQuitItem), "Quit TORVEL"},
}};

struct TrayWorkflow {
    std::string_view item_id;
    WorkflowAction action;
};

constexpr std::array kTrayWorkflows = {
    TrayWorkflow{"workflow_toggle_expand", WorkflowAction::toggle_expand},
    TrayWorkflow{"workflow_open_productivity", WorkflowAction::open_productivity_tab},
    TrayWorkflow{"workflow_open_prism", WorkflowAction::open_prism_tab},
    TrayWorkflow{"workflow_quick_task", WorkflowAction::quick_add_task},
};

std::optional<WorkflowAction> tray_workflow(std::string_view item_id) {
    for (const auto& entry : kTrayWorkflows) {
        if (entry.item_id == item_id) return entry.action;
    }
    return std::nullopt;
}

// The one item that carries arguments: the title of the task it adds.
Json tray_args(WorkflowAction action) {
    if (action == WorkflowAction::quick_add_task) return Json{{"title", "Tray quick task"}};
    return Json(nullptr);
}

}  // namespace

std::span<const TrayMenuItem> tray_menu_items() { return kTrayMenu; }

void handle_tray_choice(std::string_view item_id, EventSink& events, const QuitProcess& quit) {
    if (item_id == kQuitItem) {
        quit(kQuitExitCode);
        return;
    }
    if (auto action = tray_workflow(item_id)) {
        emit_workflow_action(events, *action, tray_args(*action), WorkflowSource::tray);
    }
}

std::expected<void, std::string> install_tray(TrayPort* tray, EventSink& events, QuitProcess quit) {
    if (tray == nullptr) return std::unexpected(std::string("Failed to create the tray menu: no tray on this platform"));
    // Each step returns at once on failure, so a failed menu means no icon is requested and no
    // handler is set.
    if (auto made = tray->create_menu(tray_menu_items()); !made) {
        return std::unexpected("Failed to create the tray menu: " + made.error().describe());
    }
    if (auto shown = tray->create_icon(); !shown) {
        return std::unexpected("Failed to create the tray icon: " + shown.error().describe());
    }
    // The sink is held by reference and must outlive the installed handler; quit is moved in, so
    // the handler owns it.
    auto handler = [&events, quit = std::move(quit)](std::string_view item_id) {
        handle_tray_choice(item_id, events, quit);
    };
    if (auto installed = tray->set_choice_handler(std::move(handler)); !installed) {
        return std::unexpected("Failed to install the tray menu handler: " + installed.error().describe());
    }
    return {};
}

}  // namespace torvel
