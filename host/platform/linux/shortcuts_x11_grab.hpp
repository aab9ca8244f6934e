#pragma once

#include <memory>

#include "platform/global_shortcut_port.hpp"

namespace torvel::linux_platform {

// Shortcuts as passive key grabs on the X display's root window. Keys another
// client already grabbed are reported as held elsewhere. Null when GDK's
// display is not an X11 one.
[[nodiscard]] std::unique_ptr<GlobalShortcutPort> make_x11_key_grab_shortcuts();

}  // namespace torvel::linux_platform
