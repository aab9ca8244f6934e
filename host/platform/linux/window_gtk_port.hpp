#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "platform/window_port.hpp"

namespace torvel::linux_platform {

// The window port over the GTK overlay window. `content` is the widget whose
// size is the window's inner size (the web view).
[[nodiscard]] std::shared_ptr<WindowPort> make_gtk_window_port(GtkWindow* window, GtkWidget* content);

// How a foreground X11 window's facts read for the full-screen test.
struct X11ActiveWindow;
[[nodiscard]] ForegroundWindow foreground_from_x11(const X11ActiveWindow& window);

}  // namespace torvel::linux_platform
