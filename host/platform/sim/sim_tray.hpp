#pragma once

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/sim/sim_faults.hpp"
#include "platform/tray_port.hpp"

namespace torvel::sim {

// A tray that keeps what it was given: the menu items, whether the icon was
// shown and the choice handler, so tests can read the menu back and choose
// items as a user would. Fault steps: tray.create_menu, tray.create_icon,
// tray.set_choice_handler.
class SimTray final : public TrayPort {
public:
    explicit SimTray(SimFaults& faults) : m_faults(faults) {}

    PlatformResult<void> create_menu(std::span<const TrayMenuItem> items) override;
    PlatformResult<void> create_icon() override;
    PlatformResult<void> set_choice_handler(ChoiceHandler handler) override;

    [[nodiscard]] std::vector<TrayMenuItem> menu() const;
    [[nodiscard]] bool icon_shown() const;
    // Chooses the item with this id as a click on it would; false when no
    // handler is installed or the menu has no such item.
    bool choose(std::string_view item_id);

private:
    SimFaults& m_faults;
    mutable std::mutex m_mutex;
    std::vector<TrayMenuItem> m_menu;
    bool m_icon_shown = false;
    ChoiceHandler m_handler;
};

}  // namespace torvel::sim
