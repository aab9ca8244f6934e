#pragma once

#include <expected>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/event_sink.hpp"
#include "platform/tray_port.hpp"

namespace torvel {

// Ends the process with the given exit code (the application's event loop owns how).
using QuitProcess = std::function<void(int exit_code)>;

// The tray menu in display order.
[[nodiscard]] std::span<const TrayMenuItem> tray_menu_items();

// Acts on a chosen item: "quit" ends the process with exit code 0, each
// workflow item sends its action with source "tray", and any other id is
// ignored. Ids are compared exactly.
void handle_tray_choice(std::string_view item_id, EventSink& events, const QuitProcess& quit);

// Builds the menu, shows the icon and installs the handler, in that order.
// A failure names the step; the caller treats it as fatal to start-up.
[[nodiscard]] std::expected<void, std::string> install_tray(TrayPort* tray, EventSink& events, QuitProcess quit);

}  // namespace torvel
