#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace torvel::linux_platform {

using Edid = std::vector<std::uint8_t>;

// A rectangle in X pixels.
struct ScreenRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The identity (EDID) of the monitor that holds a window, the way DDC/CI
// monitors are told apart: the RandR output whose picture overlaps the
// window the most, or the primary output when the window lies on none (or
// there is no window). Nothing when the X display cannot be reached or the
// output does not publish its EDID.
[[nodiscard]] std::optional<Edid> monitor_edid_for(const std::optional<ScreenRect>& window);

// The same for the foreground window of the default X display.
[[nodiscard]] std::optional<Edid> foreground_monitor_edid();

}  // namespace torvel::linux_platform
