/*
 * Answers foreground queries from one optional window under a mutex, starting with a sample notes
 * window that tests or a scenario can replace.
 */
#include "platform/sim/sim_foreground.hpp"

namespace torvel::sim {

SimForeground::SimForeground(SimFaults& faults)
    : m_faults(faults), m_window(SimForegroundWindow{"Untitled - Notes", 4242, "/usr/bin/notes"}) {}

std::optional<FocusedWindow> SimForeground::foreground_window() {
    // The return type has no room for an error, so a scripted one becomes "no window".
    if (m_faults.check("foreground.window")) return std::nullopt;
    std::lock_guard lock(m_mutex);
    if (!m_window) return std::nullopt;
    return FocusedWindow{m_window->title, m_window->process_id, m_window->application_id};
}

PlatformResult<std::string> SimForeground::process_image_path(std::uint32_t process_id) {
    if (auto error = m_faults.check("foreground.process_image")) return std::unexpected(*error);
    std::lock_guard lock(m_mutex);
    // Just the current window's process is known; another id gets the same refusal as a window
    // without an image path.
    if (!m_window || m_window->process_id != process_id || !m_window->image_path) {
        return std::unexpected(PlatformError{0x80070005, "Access is denied."});
    }
    return *m_window->image_path;
}

void SimForeground::set_window(std::optional<SimForegroundWindow> window) {
    std::lock_guard lock(m_mutex);
    m_window = std::move(window);
}

void SimForeground::load(const Json& section) {
    // Null removes the window, while other non-objects leave it unchanged.
    if (section.is_null()) {
        set_window(std::nullopt);
        return;
    }
    if (!section.is_object()) return;
    // Starts from defaults, not the previous window, so an omitted process_id becomes 0.
    SimForegroundWindow window;
    window.title = section.value("title", std::string{});
    window.process_id = section.value("process_id", 0u);
    window.application_id = section.value("application_id", std::string{});
    if (auto path = section.find("image_path"); path != section.end() && path->is_string()) {
        window.image_path = path->get<std::string>();
    }
    set_window(std::move(window));
}

}  // namespace torvel::sim
