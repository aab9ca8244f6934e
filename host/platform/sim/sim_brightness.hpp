#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "core/json.hpp"
#include "platform/brightness_port.hpp"
#include "platform/sim/sim_faults.hpp"

namespace torvel::sim {

// A display of the brightness library, or an error item in its enumeration.
struct SimLibraryDisplay {
    std::optional<PlatformError> enumeration_error;
    std::uint32_t percent = 100;
    bool readable = true;
    bool writable = true;
};

// A physical monitor of the fallback path, in its raw DDC/CI units.
struct SimMonitor {
    std::uint32_t minimum = 0;
    std::uint32_t current = 50;
    std::uint32_t maximum = 100;
    // A monitor that does not speak DDC/CI fails every brightness call.
    bool ddc = true;
};

// Library displays and the target monitor's physical monitors, in memory. It
// counts the monitor handles it opened and that were given back, so tests can
// see that none is left open. Fault steps (":" and the index narrows a step to
// one display or monitor): brightness.display_read, brightness.display_set,
// brightness.monitor_count, brightness.physical_monitors,
// brightness.get_monitor_brightness, brightness.set_monitor_brightness.
class SimBrightness : public BrightnessPort {
public:
    // Starts with one library display at 80 %, like a laptop panel.
    explicit SimBrightness(SimFaults& faults) : m_faults(faults), m_displays{SimLibraryDisplay{std::nullopt, 80}} {}

    std::vector<BrightnessDisplayItem> library_displays() override;
    PlatformResult<std::uint32_t> physical_monitor_count() override;
    PlatformResult<std::vector<std::unique_ptr<PhysicalMonitor>>> physical_monitors(std::uint32_t count) override;

    // Scripting and reading back.
    void set_library_displays(std::vector<SimLibraryDisplay> displays);
    void set_monitors(std::vector<SimMonitor> monitors);
    [[nodiscard]] std::vector<SimLibraryDisplay> library_display_states() const;
    [[nodiscard]] std::vector<SimMonitor> monitor_states() const;
    // Monitor handles opened and not yet given back.
    [[nodiscard]] int open_monitor_handles() const;

    // The scenario's "brightness" section (see docs/sim-scenario.md).
    void load(const Json& section);

    // Used by the handed-out display and monitor objects.
    struct Access;

private:
    friend struct Access;
    SimFaults& m_faults;
    mutable std::mutex m_mutex;
    std::vector<SimLibraryDisplay> m_displays;
    std::vector<SimMonitor> m_monitors;
    int m_open_handles = 0;
};

}  // namespace torvel::sim
