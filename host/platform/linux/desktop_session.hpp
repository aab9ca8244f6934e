#pragma once

#include <functional>

#include "platform/platform.hpp"

namespace torvel::linux_platform {

// Gives the platform the desktop session's ports: the single instance on the
// session bus, global shortcuts (the desktop portal where the session offers
// it, else a key grab on X11) and the tray host watch. These belong to the
// desktop TORVEL's window is on, so they are the same whichever platform
// serves the other ports. GTK must be initialised; `quit` ends the main loop.
void attach_desktop_session(Platform& platform, std::function<void(int)> quit);

}  // namespace torvel::linux_platform
