#pragma once

#include <span>
#include <string_view>

#include "core/event_sink.hpp"
#include "core/tray_menu.hpp"

namespace torvel {

// The desktop entry's actions (what a dock or the application menu offers on
// a right click), named as the entry names them. They are the tray menu's
// five items, so TORVEL stays reachable where no tray host shows the icon.
[[nodiscard]] std::span<const std::string_view> desktop_action_names();

// Carries out a desktop action exactly as its tray item: "quit" ends the
// process with exit code 0, the others send their workflow action with source
// "tray". An unknown name is ignored.
void handle_desktop_action(std::string_view action, EventSink& events, const QuitProcess& quit);

// Another start of the program while this one runs: the panel toggles, as
// "Toggle Expand" does, so starting TORVEL again shows it.
void handle_second_start(EventSink& events);

}  // namespace torvel
