#pragma once

#include <cstdint>

#include "system/system_records.hpp"

namespace torvel {
class BrightnessPort;
}

namespace torvel::system {

// Reads the first display of the brightness library that answers, else the
// DDC/CI monitor of the fallback path. Never fails: every failure reads as
// the unsupported state.
[[nodiscard]] BrightnessState get_system_brightness(BrightnessPort* port);

// Sets the first library display that accepts the value, else the DDC/CI
// monitor. Levels above 100 are capped, not refused.
[[nodiscard]] ServiceResult<void> set_system_brightness(BrightnessPort* port, std::uint32_t level);

}  // namespace torvel::system
