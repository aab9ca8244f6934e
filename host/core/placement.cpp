/*
 * Carries out window placement by querying the port, computing a position and moving or resizing
 * the window, with failures turned into text that names the failed step. Monitor and outer sizes
 * arrive in physical pixels and are divided by the scale before use. Each move puts the window at
 * height 0. The service keeps nothing but the port pointer, so each call reads the monitor afresh.
 */
#include "core/placement.hpp"

namespace torvel {

namespace {

// The configured width of the overlay window at start-up, in logical pixels.
constexpr double kStartupWidth = 450.0;

constexpr const char* kNoWindow = "the overlay window is not available";

}  // namespace

// A 1920 pixel monitor at scale 1.25 is 1536 logical pixels wide, so a 380 wide window starts at
// 768 - 190 = 578. A window wider than the monitor gets a negative left edge, which keeps it
// centred.
double centred_left(const MonitorInfo& monitor, double logical_width) {
    return static_cast<double>(monitor.width) / monitor.scale * 0.5 - logical_width * 0.5;
}

bool covers_monitor_without_caption(const ForegroundWindow& window, const MonitorInfo& monitor) {
    if (window.is_shell) return false;
    if (window.width < monitor.width * 90 / 100 || window.height < monitor.height * 90 / 100) return false;
    // An unknown caption counts as not full screen, just like a visible one.
    return window.caption == WindowCaption::hidden;
}

std::expected<void, std::string> PlacementService::position_window() {
    if (m_window == nullptr) return std::unexpected(std::string("Failed to get monitor: ") + kNoWindow);
    auto monitor = m_window->primary_monitor();
    if (!monitor) return std::unexpected("Failed to get monitor: " + monitor.error().describe());
    // The query has two layers: an error means it failed, an empty value means it worked but found
    // no monitor. Each has its own text.
    if (!*monitor) return std::unexpected("No primary monitor found");
    auto size = m_window->outer_size();
    if (!size) return std::unexpected("Failed to get window size: " + size.error().describe());
    // The outer size is physical: 675 pixels at scale 1.5 are the 450 logical pixels that centring
    // needs.
    const double x = centred_left(**monitor, static_cast<double>(size->width) / (*monitor)->scale);
    if (auto moved = m_window->move_to(x, 0.0); !moved) {
        return std::unexpected("Failed to position: " + moved.error().describe());
    }
    return {};
}

std::expected<void, std::string> PlacementService::resize_window(double width, double height) {
    // Written as a negated "greater than" so that NaN is refused as well.
    if (!(width > 0.0) || !(height > 0.0)) return std::unexpected(std::string("Invalid dimensions"));
    // Sizes are checked before the window, so a bad size gets the same answer whether or not a
    // window exists.
    if (m_window == nullptr) return std::unexpected(std::string("Failed to resize: ") + kNoWindow);
    if (auto resized = m_window->set_inner_size(width, height); !resized) {
        return std::unexpected("Failed to resize: " + resized.error().describe());
    }
    return {};
}

std::expected<void, std::string> PlacementService::resize_and_center(double width, double height) {
    // Success here also proves that m_window is not null, so the lines below use it without
    // another test.
    if (auto resized = resize_window(width, height); !resized) return resized;
    // Without a monitor the new size stays and the window is not moved.
    auto monitor = m_window->primary_monitor();
    if (!monitor || !*monitor) return {};
    // Centring uses the requested width rather than reading the size back. A failed move is
    // reported, but the new size is not undone.
    if (auto moved = m_window->move_to(centred_left(**monitor, width), 0.0); !moved) {
        return std::unexpected("Failed to center: " + moved.error().describe());
    }
    return {};
}

std::expected<void, std::string> PlacementService::set_click_through(bool ignore) {
    if (m_window == nullptr) return std::unexpected(std::string("Failed to set click-through: ") + kNoWindow);
    if (auto changed = m_window->set_pointer_pass_through(ignore); !changed) {
        return std::unexpected("Failed to set click-through: " + changed.error().describe());
    }
    return {};
}

std::expected<double, std::string> PlacementService::scale_factor() {
    if (m_window == nullptr) return std::unexpected(std::string("Failed to get monitor: ") + kNoWindow);
    auto monitor = m_window->primary_monitor();
    if (!monitor) return std::unexpected("Failed to get monitor: " + monitor.error().describe());
    if (!*monitor) return std::unexpected(std::string("No primary monitor"));
    return (*monitor)->scale;
}

bool PlacementService::is_foreground_fullscreen() {
    if (m_window == nullptr) return false;
    auto foreground = m_window->foreground_window();
    if (!foreground || !*foreground) return false;
    // The rule below tests this too; answering here spares the monitor query.
    if ((*foreground)->is_shell) return false;
    auto monitor = m_window->primary_monitor();
    if (!monitor || !*monitor) return false;
    return covers_monitor_without_caption(**foreground, **monitor);
}

void PlacementService::place_at_startup() {
    if (m_window == nullptr) return;
    auto monitor = m_window->primary_monitor();
    if (!monitor || !*monitor) return;
    (void)m_window->move_to(centred_left(**monitor, kStartupWidth), 0.0);
}

}  // namespace torvel
