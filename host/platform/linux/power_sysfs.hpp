#pragma once

#include <memory>

#include "platform/power_port.hpp"

namespace torvel::linux_platform {

// The power status from /sys/class/power_supply, with battery saver on while
// the power-profiles daemon's active profile is "power-saver".
[[nodiscard]] std::shared_ptr<PowerPort> make_linux_power_port();

}  // namespace torvel::linux_platform
