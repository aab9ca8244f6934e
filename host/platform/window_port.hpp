#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform_error.hpp"

namespace torvel {

// The primary monitor's full area (not its work area) in physical pixels,
// and its scale factor (physical = logical × scale).
struct MonitorInfo {
    std::int64_t width = 0;
    std::int64_t height = 0;
    double scale = 1.0;
};

struct PhysicalSize {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Whether the foreground window shows a caption (title bar). `unknown` means
// the window's frame could not be read at all, which counts as "not full screen".
enum class WindowCaption { shown, hidden, unknown };

// What the full-screen test needs to know about the window that has focus.
struct ForegroundWindow {
    // The desktop, a taskbar, a panel or a dock: covering the screen is their job.
    bool is_shell = false;
    // Outer size in physical pixels; position is deliberately not reported.
    std::int64_t width = 0;
    std::int64_t height = 0;
    WindowCaption caption = WindowCaption::unknown;
};

// Which monitor the overlay lives on.
enum class DisplayChoiceKind {
    // The primary monitor (the default).
    primary,
    // Whichever monitor the pointer is on when the window is placed.
    pointer,
    // The monitor with this name (its output's name, such as "HDMI-1"); the
    // primary one while no monitor has that name.
    named,
};

struct DisplayChoice {
    DisplayChoiceKind kind = DisplayChoiceKind::primary;
    std::string name;

    bool operator==(const DisplayChoice&) const = default;
};

// One connected monitor, for choosing by name.
struct MonitorSummary {
    std::string name;
    bool primary = false;
    // Logical size.
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// The overlay window "main" and the monitor it lives on. Positions are
// logical pixels with the origin at the primary monitor's top-left corner.
// Every method except foreground_window() and primary_monitor() is called on
// the main thread only; those two may also be called from a worker.
class WindowPort {
public:
    virtual ~WindowPort() = default;

    // Absent when the system reports no primary monitor.
    [[nodiscard]] virtual PlatformResult<std::optional<MonitorInfo>> primary_monitor() = 0;
    // The window's outer size (frame included) in physical pixels.
    [[nodiscard]] virtual PlatformResult<PhysicalSize> outer_size() = 0;
    // Sets the content area to width × height logical pixels.
    [[nodiscard]] virtual PlatformResult<void> set_inner_size(double width, double height) = 0;
    // Moves the outer top-left corner to (x, y) logical pixels.
    [[nodiscard]] virtual PlatformResult<void> move_to(double x, double y) = 0;
    // true: the pointer passes through to whatever lies below; false: the window takes it again.
    [[nodiscard]] virtual PlatformResult<void> set_pointer_pass_through(bool ignore) = 0;
    // The window that has keyboard focus system-wide; absent when there is none.
    [[nodiscard]] virtual PlatformResult<std::optional<ForegroundWindow>> foreground_window() = 0;

    // Chooses the monitor that primary_monitor() and move_to() refer to from
    // now on. A window without monitors of its own ignores it.
    virtual void set_display_choice(const DisplayChoice& choice) { (void)choice; }
    // Told (on the main thread) whenever the chosen monitor changes: another
    // choice, a monitor plugged in or out, a new resolution or scale.
    virtual void on_display_changed(std::function<void()> changed) { (void)changed; }
    // The monitors connected now, in the display server's order; none where
    // the window has no monitors of its own.
    [[nodiscard]] virtual std::vector<MonitorSummary> monitors() { return {}; }
};

}  // namespace torvel
