#pragma once

#include "platform/platform.hpp"

namespace torvel::linux_platform {

// The real ports of a Linux desktop. The window port is created by the
// window shell itself (the app) or is a recording one (the dev host).
[[nodiscard]] Platform make_linux_platform();

}  // namespace torvel::linux_platform
