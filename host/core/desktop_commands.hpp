#pragma once

#include "core/command.hpp"

namespace torvel {

// Whether a tray host shows the tray icon; true where nothing can tell (the
// page then offers no extra way to quit, as before).
CommandResult tray_host_present(CommandContext& context, const CommandArgs& args);
// The connected monitors: [{name, primary, width, height}], logical sizes.
CommandResult list_monitors(CommandContext& context, const CommandArgs& args);
// Ends TORVEL with exit code 0 once this answer has gone out.
CommandResult quit_app(CommandContext& context, const CommandArgs& args);

}  // namespace torvel
