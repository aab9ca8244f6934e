#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "platform/window_port.hpp"

namespace torvel::linux_platform {

// The window port over the GTK overlay window.
[[nodiscard]] std::shared_ptr<WindowPort> make_gtk_window_port(GtkWindow* window);

// The monitor the overlay lives on: the primary one, else the first (a
// Wayland session names no primary monitor).
[[nodiscard]] GdkMonitor* overlay_monitor(GdkDisplay* display);

// Sets the window's size and keeps it there: the user cannot resize it.
void fix_window_size(GtkWindow* window, int width, int height);

// How a foreground X11 window's facts read for the full-screen test.
struct X11ActiveWindow;
[[nodiscard]] ForegroundWindow foreground_from_x11(const X11ActiveWindow& window);

}  // namespace torvel::linux_platform
