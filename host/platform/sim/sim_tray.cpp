/*
 * Stores the menu, the icon state and the choice handler given by the host, and plays the user's
 * click through choose. The three host calls check their fault before changing anything, so a
 * failed call leaves the earlier state in place.
 */
#include "platform/sim/sim_tray.hpp"

#include <algorithm>

namespace torvel::sim {

PlatformResult<void> SimTray::create_menu(std::span<const TrayMenuItem> items) {
    if (auto fault = m_faults.check("tray.create_menu")) return std::unexpected(*fault);
    std::lock_guard lock(m_mutex);
    m_menu.assign(items.begin(), items.end());
    return {};
}

PlatformResult<void> SimTray::create_icon() {
    if (auto fault = m_faults.check("tray.create_icon")) return std::unexpected(*fault);
    std::lock_guard lock(m_mutex);
    m_icon_shown = true;
    return {};
}

// A later handler replaces the earlier one, and an empty one makes choose return false.
PlatformResult<void> SimTray::set_choice_handler(ChoiceHandler handler) {
    if (auto fault = m_faults.check("tray.set_choice_handler")) return std::unexpected(*fault);
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
    return {};
}

std::vector<TrayMenuItem> SimTray::menu() const {
    std::lock_guard lock(m_mutex);
    return m_menu;
}

bool SimTray::icon_shown() const {
    std::lock_guard lock(m_mutex);
    return m_icon_shown;
}

bool SimTray::choose(std::string_view item_id) {
    ChoiceHandler handler;
    {
        std::lock_guard lock(m_mutex);
        const bool listed = std::any_of(m_menu.begin(), m_menu.end(), [&](const TrayMenuItem& item) { return item.id == item_id; });
        if (!listed || !m_handler) return false;
        // The copy keeps the handler alive during the call, even if it installs another through
        // set_choice_handler.
        handler = m_handler;
    }
    // Called outside the lock: the handler may end the process or emit events.
    handler(item_id);
    return true;
}

}  // namespace torvel::sim
