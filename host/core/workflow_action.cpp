/*
 * Maps workflow actions to their names and back through one table, and builds the events that
 * carry them. An id from the page is searched for in the table, while an action's names are
 * fetched by position. Emitting stamps the payload with the system clock and hands it to the sink.
 */
#include "core/workflow_action.hpp"

#include <array>
#include <utility>

namespace torvel {

namespace {

struct ActionNames {
    WorkflowAction action;
    std::string_view wire_id;
    std::string_view variant;
};

// Rows must stay in the enum's order because names_of indexes by the enum value. With the first
// two rows swapped, open_timer_tab would be found as value 1 but sent out as toggle_expand.
constexpr std::array kActions = {
    ActionNames{WorkflowAction::toggle_expand, "toggle_expand", "ToggleExpand"},
    ActionNames{WorkflowAction::open_timer_tab, "open_timer_tab", "OpenTimerTab"},
    ActionNames{WorkflowAction::open_media_tab, "open_media_tab", "OpenMediaTab"},
    ActionNames{WorkflowAction::open_notifications_tab, "open_notifications_tab", "OpenNotificationsTab"},
    ActionNames{WorkflowAction::open_settings_tab, "open_settings_tab", "OpenSettingsTab"},
    ActionNames{WorkflowAction::open_prism_tab, "open_prism_tab", "OpenPrismTab"},
    ActionNames{WorkflowAction::open_productivity_tab, "open_productivity_tab", "OpenProductivityTab"},
    ActionNames{WorkflowAction::quick_add_task, "quick_add_task", "QuickAddTask"},
};

const ActionNames& names_of(WorkflowAction action) {
    return kActions[static_cast<std::size_t>(action)];
}

}  // namespace

std::string_view wire_id(WorkflowAction action) { return names_of(action).wire_id; }

std::string_view variant_name(WorkflowAction action) { return names_of(action).variant; }

std::optional<WorkflowAction> workflow_action_from_wire_id(std::string_view id) {
    for (const auto& entry : kActions) {
        if (entry.wire_id == id) return entry.action;
    }
    return std::nullopt;
}

std::uint64_t unix_millis(std::chrono::system_clock::time_point when) {
    const auto since_epoch = std::chrono::duration_cast<std::chrono::milliseconds>(when.time_since_epoch()).count();
    // Clamped before the cast, since -5 would otherwise wrap to a huge unsigned number.
    return since_epoch < 0 ? 0 : static_cast<std::uint64_t>(since_epoch);
}

Json workflow_action_event(WorkflowAction action, Json args, WorkflowSource source, std::uint64_t timestamp) {
    // The order of these assignments is the order of the fields in the event, which the tests
    // compare.
    Json event = Json::object();
    event["id"] = wire_id(action);
    event["args"] = std::move(args);
    event["source"] = source == WorkflowSource::tray ? "tray" : "ui";
    event["timestamp"] = timestamp;
    return event;
}

void emit_workflow_action(EventSink& events, WorkflowAction action, Json args, WorkflowSource source) {
    events.emit(kWorkflowActionEvent,
                workflow_action_event(action, std::move(args), source, unix_millis(std::chrono::system_clock::now())));
}

}  // namespace torvel
