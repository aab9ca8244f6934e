#pragma once

#include <gio/gio.h>

#include <memory>

#include "platform/tray_host_port.hpp"

namespace torvel::linux_platform {

// Watches the session bus for a status-notifier host: the watcher's name and
// its IsStatusNotifierHostRegistered property, kept current through the
// watcher's host signals and through the name coming and going.
[[nodiscard]] std::shared_ptr<TrayHostPort> make_tray_host_watch(GDBusConnection* bus);

}  // namespace torvel::linux_platform
