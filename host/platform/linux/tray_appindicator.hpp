#pragma once

#include <memory>

#include "platform/tray_port.hpp"

namespace torvel::linux_platform {

// The tray as a StatusNotifierItem with its menu exported over D-Bus, which
// the library replaces by an XEmbed icon when no StatusNotifierWatcher runs.
// Both show the menu on a left click as well as a right click.
[[nodiscard]] std::shared_ptr<TrayPort> make_linux_tray_port();

}  // namespace torvel::linux_platform
