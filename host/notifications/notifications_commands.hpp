#pragma once

#include "core/command.hpp"

namespace torvel {

// Bridge handlers of the notification commands; all run on workers.
[[nodiscard]] CommandResult check_notification_access(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult get_notifications(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult dismiss_notification(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult activate_notification(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult activate_app_by_aumid(CommandContext& context, const CommandArgs& args);

}  // namespace torvel
