#pragma once

#include <memory>

#include "platform/brightness_port.hpp"

namespace torvel::windows_platform {

// Monitor brightness over DDC/CI through the dxva2 monitor configuration
// functions, on the monitor that shows the foreground window (the primary
// one when there is none). No brightness library is wired in yet, so the
// library path offers no displays and every command takes the DDC/CI path.
[[nodiscard]] std::shared_ptr<BrightnessPort> make_windows_brightness_port();

}  // namespace torvel::windows_platform
