#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/brightness_port.hpp"
#include "platform/linux/x11_monitor_edid.hpp"

namespace torvel::linux_platform {

// One display libddcutil detected: its number (below 1 for a display that
// does not answer DDC/CI) and the base block of its EDID.
struct DdcDisplay {
    int number = 0;
    Edid edid;
};

// The displays the fallback path works on, as positions in `displays`:
// those that answer DDC/CI and show the target monitor, known by its EDID.
// When the target's EDID is unknown (no display server says), every display
// that answers, in the library's order. A target that none of them shows
// has no DDC/CI monitor: nothing.
[[nodiscard]] std::vector<std::size_t> target_ddc_displays(const std::vector<DdcDisplay>& displays,
                                                           const std::optional<Edid>& target);

// Monitors spoken to over DDC/CI through libddcutil: the physical monitors
// of the monitor that holds the foreground window (its EDID comes from
// `target_edid`). The library is loaded on first use, with standard output
// silenced while it starts, since it announces itself there.
class DdcutilMonitors {
public:
    explicit DdcutilMonitors(std::function<std::optional<Edid>()> target_edid);
    [[nodiscard]] PlatformResult<std::uint32_t> count();
    [[nodiscard]] PlatformResult<std::vector<std::unique_ptr<PhysicalMonitor>>> open(std::uint32_t count);

private:
    std::function<std::optional<Edid>()> m_target_edid;
};

}  // namespace torvel::linux_platform
