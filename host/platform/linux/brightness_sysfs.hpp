#pragma once

#include <memory>

#include "platform/brightness_port.hpp"

namespace torvel::linux_platform {

// Backlight devices under /sys/class/backlight are the brightness library
// (set through logind's session call when it is there, else by writing the
// device's file); monitors over DDC/CI through libddcutil are the fallback.
[[nodiscard]] std::shared_ptr<BrightnessPort> make_linux_brightness_port();

}  // namespace torvel::linux_platform
