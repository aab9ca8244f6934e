#pragma once

#include <expected>
#include <optional>
#include <string>

#include "platform/window_port.hpp"

namespace torvel {

// The placement rules for the overlay window, over the window port. Each
// failure is the user-facing text; sizes and positions are logical pixels.
class PlacementService {
public:
    explicit PlacementService(WindowPort* window) : m_window(window) {}

    // Centre at the current size, touching the top edge.
    [[nodiscard]] std::expected<void, std::string> position_window();
    [[nodiscard]] std::expected<void, std::string> resize_and_center(double width, double height);
    [[nodiscard]] std::expected<void, std::string> resize_window(double width, double height);
    [[nodiscard]] std::expected<void, std::string> set_click_through(bool ignore);
    [[nodiscard]] std::expected<double, std::string> scale_factor();
    // Never fails: anything that cannot be read answers false.
    [[nodiscard]] bool is_foreground_fullscreen();

    // The start-up placement: top centre for the configured 450-pixel width.
    // Every failure is ignored, as start-up carries on regardless.
    void place_at_startup();

private:
    WindowPort* m_window;
};

// The full-screen rule, apart from the queries: a shell window never counts;
// the window must reach 90 % of the primary monitor's width and height
// (integer arithmetic, truncating) and show no caption.
[[nodiscard]] bool covers_monitor_without_caption(const ForegroundWindow& window, const MonitorInfo& monitor);

// Left edge, in logical pixels, that centres a window of `logical_width` on the monitor.
[[nodiscard]] double centred_left(const MonitorInfo& monitor, double logical_width);

}  // namespace torvel
