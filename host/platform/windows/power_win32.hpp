#pragma once

#include <memory>

#include "platform/power_port.hpp"

namespace torvel::windows_platform {

// The power status exactly as GetSystemPowerStatus reports it.
[[nodiscard]] std::shared_ptr<PowerPort> make_windows_power_port();

}  // namespace torvel::windows_platform
