#pragma once

#include <gio/gio.h>

#include <memory>

#include "platform/launcher_port.hpp"

namespace torvel::linux_platform {

// Starts applications by their desktop entry id (the notification's
// desktop-entry hint) and opens addresses with the user's default handler,
// through GIO.
[[nodiscard]] std::shared_ptr<LauncherPort> make_linux_launcher_port();

// The launch context every start goes through: the display's, made on the
// thread that runs GDK, so the window manager lets the started application
// come to the front. On X11 it carries the time of the user's last input to
// TORVEL's windows (the click that asked for the launch) and starts startup
// notification; on Wayland GDK asks the compositor for an activation token.
// Without a display (the dev host) it is a plain context. Either way it
// leaves out what the window shell set for its web view (own_environment.hpp).
[[nodiscard]] GAppLaunchContext* make_launch_context();

}  // namespace torvel::linux_platform
