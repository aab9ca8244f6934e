/*
 * Holds a start-at-log-in entry as two flags behind one mutex. The three port calls consult the
 * fault table before taking that mutex, so a scripted hang doesn't block the scripting methods,
 * and a scripted error leaves both flags as they were.
 */
#include "platform/sim/sim_autostart.hpp"

namespace torvel::sim {

void SimAutostart::load(const Json& section) {
    if (!section.is_object()) return;
    std::lock_guard lock(m_mutex);
    // A missing or non-boolean key leaves its flag alone, so a section naming just one key changes
    // just that one.
    if (auto v = section.find("present"); v != section.end() && v->is_boolean()) m_present = v->get<bool>();
    if (auto v = section.find("user_disabled"); v != section.end() && v->is_boolean()) m_user_disabled = v->get<bool>();
}

void SimAutostart::set_user_disabled(bool disabled) {
    std::lock_guard lock(m_mutex);
    m_user_disabled = disabled;
}

bool SimAutostart::present() const {
    std::lock_guard lock(m_mutex);
    return m_present;
}

PlatformResult<bool> SimAutostart::is_enabled() {
    if (auto fault = m_faults.check("autostart.is_enabled")) return std::unexpected(*fault);
    std::lock_guard lock(m_mutex);
    return m_present && !m_user_disabled;
}

PlatformResult<void> SimAutostart::enable() {
    if (auto fault = m_faults.check("autostart.enable")) return std::unexpected(*fault);
    std::lock_guard lock(m_mutex);
    m_present = true;
    m_user_disabled = false;
    return {};
}

PlatformResult<void> SimAutostart::disable() {
    if (auto fault = m_faults.check("autostart.disable")) return std::unexpected(*fault);
    std::lock_guard lock(m_mutex);
    m_present = false;
    // Removing the entry also resets the desktop's switch.
    m_user_disabled = false;
    return {};
}

}  // namespace torvel::sim
