#pragma once

#include <memory>

#include "platform/launcher_port.hpp"

namespace torvel::linux_platform {

// Starts applications by their desktop entry id (the notification's
// desktop-entry hint) and opens addresses with the user's default handler,
// through GIO.
[[nodiscard]] std::shared_ptr<LauncherPort> make_linux_launcher_port();

}  // namespace torvel::linux_platform
