#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "core/event_sink.hpp"
#include "core/json.hpp"

namespace torvel {

// The small named intents the tray and the pill's own menu send to the UI.
enum class WorkflowAction {
    toggle_expand,
    open_timer_tab,
    open_media_tab,
    open_notifications_tab,
    open_settings_tab,
    open_prism_tab,
    open_productivity_tab,
    quick_add_task,
};

// Where an action came from, as the event's `source` tells the UI.
enum class WorkflowSource { tray, ui };

inline constexpr std::string_view kWorkflowActionEvent = "workflow-action";

// The id that travels in commands and events ("open_prism_tab").
[[nodiscard]] std::string_view wire_id(WorkflowAction action);
// The name used in diagnostic output ("OpenPrismTab").
[[nodiscard]] std::string_view variant_name(WorkflowAction action);
// Exact, case-sensitive match against the wire ids.
[[nodiscard]] std::optional<WorkflowAction> workflow_action_from_wire_id(std::string_view id);

// Milliseconds since 1970-01-01 UTC; 0 for a clock set before 1970.
[[nodiscard]] std::uint64_t unix_millis(std::chrono::system_clock::time_point when);

// The event payload, fields in the order the UI reads them: id, args, source, timestamp.
[[nodiscard]] Json workflow_action_event(WorkflowAction action, Json args, WorkflowSource source,
                                         std::uint64_t timestamp);

// Sends the action to the page stamped with the current time. Delivery is not
// awaited and its failures are not reported: an action chosen while nobody
// listens is lost.
void emit_workflow_action(EventSink& events, WorkflowAction action, Json args, WorkflowSource source);

}  // namespace torvel
