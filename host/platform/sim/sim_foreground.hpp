#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>

#include "core/json.hpp"
#include "platform/foreground_port.hpp"
#include "platform/sim/sim_faults.hpp"

namespace torvel::sim {

struct SimForegroundWindow {
    // UTF-8 bytes as the system hands them over (may be malformed).
    std::string title;
    std::uint32_t process_id = 0;
    // Absent: the process cannot be opened (for example an elevated one).
    std::optional<std::string> image_path;
    // The window system's id for the application (Wayland's app_id).
    std::string application_id;
};

// The foreground window, in memory. Fault steps: foreground.window (an error
// reads as no window), foreground.process_image.
class SimForeground : public ForegroundPort {
public:
    explicit SimForeground(SimFaults& faults);

    std::optional<FocusedWindow> foreground_window() override;
    PlatformResult<std::string> process_image_path(std::uint32_t process_id) override;

    void set_window(std::optional<SimForegroundWindow> window);

    // The scenario's "foreground" section (see docs/sim-scenario.md).
    void load(const Json& section);

private:
    SimFaults& m_faults;
    mutable std::mutex m_mutex;
    std::optional<SimForegroundWindow> m_window;
};

}  // namespace torvel::sim
