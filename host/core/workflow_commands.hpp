#pragma once

#include <string_view>

#include "core/command.hpp"

namespace torvel {

// Workflow actions dispatched by the page, the start-at-log-in entry and the
// maker's web site; all run on the main thread.
[[nodiscard]] CommandResult dispatch_workflow_action(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult check_autostart_enabled(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult set_autostart_enabled(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult open_zentobrix_website(CommandContext& context, const CommandArgs& args);

// The maker's home page that open_zentobrix_website opens, a setting of the build.
[[nodiscard]] std::string_view zentobrix_website_address();

}  // namespace torvel
