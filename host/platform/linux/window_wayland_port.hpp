#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "platform/linux/wayland_toplevels.hpp"
#include "platform/linux/window_system.hpp"
#include "platform/window_port.hpp"

namespace torvel::linux_platform {

// Makes `window` (holding `view`) a layer-shell surface on the overlay layer,
// anchored to the top edge of the overlay's monitor, reserving no space,
// taking the keyboard only after the user clicks into it. Call before the
// window is realised.
void init_layer_surface(GtkWindow* window, GtkWidget* view);

// The window port in a Wayland session, over the port of the GTK window
// (`gtk_port`, which keeps the monitor, size and pointer pass-through): on a
// layer surface, size and position are the web view's size request and the
// surface's margins; the foreground window comes from the compositor's
// toplevel list where it offers one (null `toplevels`: it does not, and the
// X11 port answers through XWayland, or nothing answers on a layer surface).
[[nodiscard]] std::shared_ptr<WindowPort> make_wayland_window_port(std::shared_ptr<WindowPort> gtk_port,
                                                                   GtkWindow* window, GtkWidget* view,
                                                                   WindowSystem system,
                                                                   std::shared_ptr<WaylandToplevels> toplevels);

}  // namespace torvel::linux_platform
