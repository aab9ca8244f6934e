#pragma once

#include <mutex>
#include <optional>

#include "core/json.hpp"
#include "platform/sim/sim_faults.hpp"
#include "platform/window_port.hpp"

namespace torvel::sim {

// A recording overlay window on a scriptable monitor. It keeps the last inner
// size, position and pass-through state it was given, so tests and the dev
// host can read back what the placement commands did. Fault steps:
// window.primary_monitor, window.outer_size, window.set_inner_size,
// window.move_to, window.set_pointer_pass_through, window.foreground_window.
class SimWindow : public WindowPort {
public:
    struct Position {
        double x = 0.0;
        double y = 0.0;
    };
    struct Size {
        double width = 450.0;
        double height = 350.0;
    };

    explicit SimWindow(SimFaults& faults) : m_faults(faults) {}

    PlatformResult<std::optional<MonitorInfo>> primary_monitor() override;
    PlatformResult<PhysicalSize> outer_size() override;
    PlatformResult<void> set_inner_size(double width, double height) override;
    PlatformResult<void> move_to(double x, double y) override;
    PlatformResult<void> set_pointer_pass_through(bool ignore) override;
    PlatformResult<std::optional<ForegroundWindow>> foreground_window() override;

    // Scripting.
    void set_monitor(std::optional<MonitorInfo> monitor);
    void set_foreground(std::optional<ForegroundWindow> window);
    void set_size(Size size);
    void set_position(std::optional<Position> position);

    // Reading back.
    [[nodiscard]] Size size() const;
    // Absent until the window was first moved.
    [[nodiscard]] std::optional<Position> position() const;
    [[nodiscard]] bool pass_through() const;
    // {"size": {...}, "position": {...} or null, "pass_through": bool, "monitor": {...} or null}
    [[nodiscard]] Json snapshot() const;

    // The scenario's "window" section (see docs/sim-scenario.md).
    void load(const Json& section);

private:
    SimFaults& m_faults;
    mutable std::mutex m_mutex;
    std::optional<MonitorInfo> m_monitor = MonitorInfo{1920, 1080, 1.0};
    std::optional<ForegroundWindow> m_foreground;
    Size m_size;
    std::optional<Position> m_position;
    bool m_pass_through = false;
};

}  // namespace torvel::sim
