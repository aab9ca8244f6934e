#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/platform_error.hpp"

namespace torvel {

// A display reached through the brightness library (a laptop panel, or an
// external monitor the library drives itself). Values are percentages 0-100.
class BrightnessDisplay {
public:
    virtual ~BrightnessDisplay() = default;
    [[nodiscard]] virtual PlatformResult<std::uint32_t> read_percent() = 0;
    [[nodiscard]] virtual PlatformResult<void> set_percent(std::uint32_t percent) = 0;
};

// One item of the library's enumeration: a display or the error met instead.
using BrightnessDisplayItem = PlatformResult<std::unique_ptr<BrightnessDisplay>>;

struct MonitorBrightness {
    std::uint32_t minimum = 0;
    std::uint32_t current = 0;
    std::uint32_t maximum = 0;
};

// A physical monitor spoken to over DDC/CI, in the monitor's raw units. Its
// handle is given back to the system when the object is destroyed.
class PhysicalMonitor {
public:
    virtual ~PhysicalMonitor() = default;
    [[nodiscard]] virtual PlatformResult<MonitorBrightness> brightness() = 0;
    [[nodiscard]] virtual PlatformResult<void> set_brightness(std::uint32_t raw) = 0;
};

class BrightnessPort {
public:
    virtual ~BrightnessPort() = default;
    // Every display the brightness library can reach, in its order.
    [[nodiscard]] virtual std::vector<BrightnessDisplayItem> library_displays() = 0;
    // The fallback path works on the monitor that shows the foreground window
    // (the primary one when there is none): how many physical monitors it has,
    // then those monitors, opened.
    [[nodiscard]] virtual PlatformResult<std::uint32_t> physical_monitor_count() = 0;
    [[nodiscard]] virtual PlatformResult<std::vector<std::unique_ptr<PhysicalMonitor>>> physical_monitors(
        std::uint32_t count) = 0;
};

}  // namespace torvel
