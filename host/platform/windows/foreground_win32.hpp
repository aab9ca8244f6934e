#pragma once

#include <memory>

#include "platform/foreground_port.hpp"

namespace torvel::windows_platform {

// The foreground window, its title and the image of the process that owns it.
[[nodiscard]] std::shared_ptr<ForegroundPort> make_windows_foreground_port();

}  // namespace torvel::windows_platform
