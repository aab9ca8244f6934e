#pragma once

#include <gio/gio.h>

#include <memory>
#include <string>

#include "platform/global_shortcut_port.hpp"

namespace torvel::linux_platform {

// The trigger text the desktop portal expects ("ALT+SHIFT+space").
[[nodiscard]] std::string portal_trigger(const GlobalShortcut& shortcut);

// Shortcuts through the desktop portal's GlobalShortcuts interface on `bus`:
// one session, one BindShortcuts request (the desktop asks the user to
// confirm), and its Activated signal. When the session offers no such portal
// every shortcut goes to `fallback` instead (null: each is reported refused).
[[nodiscard]] std::unique_ptr<GlobalShortcutPort> make_portal_shortcuts(
    GDBusConnection* bus, std::unique_ptr<GlobalShortcutPort> fallback);

}  // namespace torvel::linux_platform
