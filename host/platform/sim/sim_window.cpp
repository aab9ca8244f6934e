/*
 * Simulates the application's window together with the primary monitor and the foreground window
 * around it. The host's calls check a fault step first and then read or change the state under the
 * mutex, so a failed call changes nothing. The plain setters and getters skip the faults, which
 * lets a scenario or test arrange and inspect the state regardless of them. Sizes are stored
 * unscaled and turned into physical pixels only when outer_size is asked.
 */
#include "platform/sim/sim_window.hpp"

#include <cmath>

namespace torvel::sim {

namespace {

// Anything but an object, such as null, means there is no monitor. Missing fields fall back to
// 1920 by 1080 at scale 1.
std::optional<MonitorInfo> read_monitor(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    return MonitorInfo{value.value("width", std::int64_t{1920}), value.value("height", std::int64_t{1080}),
                       value.value("scale", 1.0)};
}

// Anything but an object means there is no foreground window. A caption other than "shown" or
// "hidden" is read as unknown, as is a missing one.
std::optional<ForegroundWindow> read_foreground(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    ForegroundWindow window;
    window.is_shell = value.value("shell", false);
    window.width = value.value("width", std::int64_t{0});
    window.height = value.value("height", std::int64_t{0});
    const auto caption = value.value("caption", std::string("unknown"));
    window.caption = caption == "shown"    ? WindowCaption::shown
                     : caption == "hidden" ? WindowCaption::hidden
                                           : WindowCaption::unknown;
    return window;
}

}  // namespace

PlatformResult<std::optional<MonitorInfo>> SimWindow::primary_monitor() {
    if (auto fault = m_faults.check("window.primary_monitor")) return std::unexpected(*fault);
    std::lock_guard lock(m_mutex);
    return m_monitor;
}

PlatformResult<PhysicalSize> SimWindow::outer_size() {
    if (auto fault = m_faults.check("window.outer_size")) return std::unexpected(*fault);
    std::lock_guard lock(m_mutex);
    // The window lives on the primary monitor, so its physical size follows that scale.
    const double scale = m_monitor ? m_monitor->scale : 1.0;
    // A size of 450 by 350 at scale 1.25 is 562.5 by 437.5, and lround takes halves away from
    // zero, giving 563 by 438.
    return PhysicalSize{static_cast<std::int64_t>(std::lround(m_size.width * scale)),
                        static_cast<std::int64_t>(std::lround(m_size.height * scale))};
}

// Takes the size before scaling, so outer_size reports a different one when the monitor's scale is
// not 1: 400 by 300 at scale 1.5 reads back as 600 by 450.
PlatformResult<void> SimWindow::set_inner_size(double width, double height) {
    if (auto fault = m_faults.check("window.set_inner_size")) return std::unexpected(*fault);
    std::lock_guard lock(m_mutex);
    m_size = Size{width, height};
    return {};
}

PlatformResult<void> SimWindow::move_to(double x, double y) {
    if (auto fault = m_faults.check("window.move_to")) return std::unexpected(*fault);
    std::lock_guard lock(m_mutex);
    m_position = Position{x, y};
    return {};
}

PlatformResult<void> SimWindow::set_pointer_pass_through(bool ignore) {
    if (auto fault = m_faults.check("window.set_pointer_pass_through")) return std::unexpected(*fault);
    std::lock_guard lock(m_mutex);
    m_pass_through = ignore;
    return {};
}

PlatformResult<std::optional<ForegroundWindow>> SimWindow::foreground_window() {
    if (auto fault = m_faults.check("window.foreground_window")) return std::unexpected(*fault);
    std::lock_guard lock(m_mutex);
    return m_foreground;
}

void SimWindow::set_monitor(std::optional<MonitorInfo> monitor) {
    std::lock_guard lock(m_mutex);
    m_monitor = monitor;
}

void SimWindow::set_foreground(std::optional<ForegroundWindow> window) {
    std::lock_guard lock(m_mutex);
    m_foreground = window;
}

void SimWindow::set_size(Size size) {
    std::lock_guard lock(m_mutex);
    m_size = size;
}

void SimWindow::set_position(std::optional<Position> position) {
    std::lock_guard lock(m_mutex);
    m_position = position;
}

SimWindow::Size SimWindow::size() const {
    std::lock_guard lock(m_mutex);
    return m_size;
}

std::optional<SimWindow::Position> SimWindow::position() const {
    std::lock_guard lock(m_mutex);
    return m_position;
}

bool SimWindow::pass_through() const {
    std::lock_guard lock(m_mutex);
    return m_pass_through;
}

// One lock covers the whole read, so the values belong to the same moment. An absent position or
// monitor is written as null, the form load reads back as absent; the foreground window is not
// included.
Json SimWindow::snapshot() const {
    std::lock_guard lock(m_mutex);
    Json result;
    result["size"] = Json{{"width", m_size.width}, {"height", m_size.height}};
    result["position"] = m_position ? Json{{"x", m_position->x}, {"y", m_position->y}} : Json(nullptr);
    result["pass_through"] = m_pass_through;
    result["monitor"] = m_monitor ? Json{{"width", m_monitor->width}, {"height", m_monitor->height},
                                         {"scale", m_monitor->scale}}
                                  : Json(nullptr);
    return result;
}

// Keys that are missing leave their part of the state alone. No lock is held across the function
// because the setters each take the mutex, so another thread can see the section partly applied.
void SimWindow::load(const Json& section) {
    if (!section.is_object()) return;
    if (auto monitor = section.find("monitor"); monitor != section.end()) set_monitor(read_monitor(*monitor));
    if (auto foreground = section.find("foreground"); foreground != section.end()) {
        set_foreground(read_foreground(*foreground));
    }
    if (auto size = section.find("size"); size != section.end() && size->is_object()) {
        // The size is replaced as a whole: {"width": 600} gives 600 by 350, whatever the height
        // was before. Unlike the monitor and position, a size that is not an object is ignored,
        // since there is no absent size to store.
        set_size(Size{size->value("width", 450.0), size->value("height", 350.0)});
    }
    if (auto position = section.find("position"); position != section.end()) {
        // A null position clears the stored one, while an object missing a coordinate gets 0 for
        // it.
        set_position(position->is_object()
                         ? std::optional<Position>(Position{position->value("x", 0.0), position->value("y", 0.0)})
                         : std::nullopt);
    }
    if (auto pass_through = section.find("pass_through"); pass_through != section.end() && pass_through->is_boolean()) {
        // This flag is written directly rather than through a setter, so the lock is taken here;
        // the setters above have released it by now.
        std::lock_guard lock(m_mutex);
        m_pass_through = pass_through->get<bool>();
    }
}

}  // namespace torvel::sim
