#include "core/workflow_commands.hpp"

#include "core/workflow_action.hpp"

namespace torvel {

// The page's own menu sends its actions here so they come back through the
// same event as the tray's; the arguments pass through uninspected.
CommandResult dispatch_workflow_action(CommandContext& context, const CommandArgs& args) {
    auto action_id = args.string("actionId");
    if (!action_id) return std::unexpected(action_id.error());
    auto action = workflow_action_from_wire_id(*action_id);
    if (!action) return std::unexpected("Unknown workflow action: " + *action_id);
    emit_workflow_action(context.events, *action, args.optional_json("args").value_or(Json(nullptr)),
                         WorkflowSource::ui);
    return Json(nullptr);
}

}  // namespace torvel
