#pragma once

#include <memory>

#include "platform/launcher_port.hpp"

namespace torvel::windows_platform {

// Opens applications by their application user model id through the shell's
// AppsFolder (directly, then through explorer.exe) and addresses with the
// user's default handler, all through ShellExecuteW; its return value is the
// launch's result code.
[[nodiscard]] std::shared_ptr<LauncherPort> make_windows_launcher_port();

}  // namespace torvel::windows_platform
