#include <string>

#include "core/workflow_commands.hpp"
#include "platform/launcher_port.hpp"
#include "platform/platform.hpp"

// The maker's home page is a setting of the build (TORVEL_WEBSITE_URL in CMake).
#ifndef TORVEL_WEBSITE_URL
#error "TORVEL_WEBSITE_URL must be defined by the build"
#endif

namespace torvel {

std::string_view zentobrix_website_address() { return TORVEL_WEBSITE_URL; }

// Opens the maker's home page in the user's default browser.
CommandResult open_zentobrix_website(CommandContext& context, const CommandArgs&) {
    LauncherPort* launcher = context.platform.launcher.get();
    const ShellCode code = launcher != nullptr ? launcher->open_uri(zentobrix_website_address()) : kShellNoAssociation;
    if (shell_opened(code)) return Json(nullptr);
    return std::unexpected("Could not open Zento Brix website (" + std::to_string(code) + ")");
}

}  // namespace torvel
