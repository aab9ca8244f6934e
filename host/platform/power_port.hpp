#pragma once

#include <cstdint>

#include "platform/platform_error.hpp"

namespace torvel {

// The machine's power status in the system's own encoding: bit flags and a
// percentage in which 255 means "cannot tell". The service reads the bits.
struct SystemPowerStatus {
    static constexpr std::uint8_t kBatteryCharging = 8;
    static constexpr std::uint8_t kNoSystemBattery = 128;
    static constexpr std::uint8_t kUnknownPercent = 255;
    static constexpr std::uint8_t kBatterySaverOn = 1;

    std::uint8_t ac_line_status = 255;  // 0 offline, 1 online, 255 unknown
    std::uint8_t battery_flag = 0;
    std::uint8_t battery_life_percent = kUnknownPercent;
    std::uint8_t system_status_flag = 0;
};

class PowerPort {
public:
    virtual ~PowerPort() = default;
    [[nodiscard]] virtual PlatformResult<SystemPowerStatus> system_power_status() = 0;
};

}  // namespace torvel
