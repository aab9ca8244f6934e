#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/platform_error.hpp"

namespace torvel {

// One entry of the tray menu: the id the choice handler is told and the text shown.
struct TrayMenuItem {
    std::string id;
    std::string text;
};

// The notification-area icon with its menu. The steps follow the order in
// which the icon is built, so each can fail on its own; all are called on the
// main thread, and the handler is called there too.
class TrayPort {
public:
    using ChoiceHandler = std::function<void(std::string_view item_id)>;

    virtual ~TrayPort() = default;
    // Builds the menu from these items, in this order: all enabled, no
    // accelerators, no separators.
    [[nodiscard]] virtual PlatformResult<void> create_menu(std::span<const TrayMenuItem> items) = 0;
    // Shows the icon with that menu, which opens on a left click as well as a
    // right click. The icon is the application's own; without one the entry
    // is shown without an icon. No tooltip, no action on the icon itself.
    [[nodiscard]] virtual PlatformResult<void> create_icon() = 0;
    // Installs the handler told the id of every chosen item.
    [[nodiscard]] virtual PlatformResult<void> set_choice_handler(ChoiceHandler handler) = 0;
};

}  // namespace torvel
