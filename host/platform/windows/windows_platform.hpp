#pragma once

#include "platform/platform.hpp"

namespace torvel::windows_platform {

// The Windows ports that exist so far. The window, the tray and the media and
// notification listeners (Windows Runtime) are not here yet: those ports
// stay empty and their commands answer their documented failures.
[[nodiscard]] Platform make_windows_platform();

}  // namespace torvel::windows_platform
