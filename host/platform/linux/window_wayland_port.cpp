#include "platform/linux/window_wayland_port.hpp"

#include <gtk-layer-shell/gtk-layer-shell.h>

#include <cmath>
#include <mutex>
#include <thread>

#include "platform/linux/window_gtk_port.hpp"

namespace torvel::linux_platform {

namespace {

constexpr std::uint32_t kWindowGone = 1;

class WaylandWindowPort : public WindowPort {
public:
    WaylandWindowPort(std::shared_ptr<WindowPort> gtk_port, GtkWindow* window, GtkWidget* view, WindowSystem system,
                      std::shared_ptr<WaylandToplevels> toplevels)
        : m_gtk_port(std::move(gtk_port)),
          m_window(window),
          m_view(view),
          m_layer(system == WindowSystem::layer_shell && gtk_layer_is_layer_window(window)),
          m_toplevels(std::move(toplevels)),
          m_main_thread(std::this_thread::get_id()) {
        g_object_add_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
        m_screen = gtk_widget_get_screen(GTK_WIDGET(window));
        m_monitors_changed = g_signal_connect_swapped(m_screen, "monitors-changed", G_CALLBACK(+[](WaylandWindowPort* self) {
                                                          self->follow_monitor();
                                                      }), this);
        follow_monitor();
    }

    ~WaylandWindowPort() override {
        g_signal_handler_disconnect(m_screen, m_monitors_changed);
        if (m_window != nullptr) g_object_remove_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
    }

    PlatformResult<std::optional<MonitorInfo>> primary_monitor() override {
        if (std::this_thread::get_id() == m_main_thread) follow_monitor();
        return m_gtk_port->primary_monitor();
    }

    PlatformResult<PhysicalSize> outer_size() override { return m_gtk_port->outer_size(); }

    PlatformResult<void> set_inner_size(double width, double height) override {
        if (!m_layer) return m_gtk_port->set_inner_size(width, height);
        if (m_window == nullptr) return platform_failure(kWindowGone, "the window no longer exists");
        const int w = std::max(1, static_cast<int>(std::lround(width)));
        const int h = std::max(1, static_cast<int>(std::lround(height)));
        // A layer surface takes the size its content asks for; the web view
        // asks for none of its own, so it is told.
        gtk_widget_set_size_request(m_view, w, h);
        fix_window_size(m_window, w, h);
        return {};
    }

    PlatformResult<void> move_to(double x, double y) override {
        if (!m_layer) return m_gtk_port->move_to(x, y);
        if (m_window == nullptr) return platform_failure(kWindowGone, "the window no longer exists");
        follow_monitor();
        // Positions count from the monitor's top-left corner, which is where
        // the top and left anchors put the surface; the margins do the rest.
        gtk_layer_set_anchor(m_window, GTK_LAYER_SHELL_EDGE_LEFT, TRUE);
        gtk_layer_set_margin(m_window, GTK_LAYER_SHELL_EDGE_LEFT, static_cast<int>(std::lround(x)));
        gtk_layer_set_margin(m_window, GTK_LAYER_SHELL_EDGE_TOP, static_cast<int>(std::lround(y)));
        return {};
    }

    PlatformResult<void> set_pointer_pass_through(bool ignore) override {
        return m_gtk_port->set_pointer_pass_through(ignore);
    }

    PlatformResult<std::optional<ForegroundWindow>> foreground_window() override {
        if (!m_toplevels) {
            if (m_layer) return std::optional<ForegroundWindow>{};
            return m_gtk_port->foreground_window();
        }
        auto active = m_toplevels->activated();
        if (!active) return std::optional<ForegroundWindow>{};
        auto monitor = m_gtk_port->primary_monitor();
        if (!monitor) return std::unexpected(monitor.error());
        if (!*monitor) return std::optional<ForegroundWindow>{};
        OutputArea overlay_output;
        {
            std::lock_guard lock(m_mutex);
            overlay_output = m_output;
        }
        return std::optional<ForegroundWindow>(foreground_from_toplevel(*active, overlay_output, **monitor));
    }

private:
    // Main thread: notes where the overlay's monitor lies for the workers'
    // full-screen test and keeps the layer surface on that monitor.
    void follow_monitor() {
        GdkMonitor* monitor = overlay_monitor(gdk_display_get_default());
        OutputArea area;
        if (monitor != nullptr) {
            GdkRectangle geometry;
            gdk_monitor_get_geometry(monitor, &geometry);
            area = {geometry.x, geometry.y, geometry.width, geometry.height};
        }
        {
            std::lock_guard lock(m_mutex);
            m_output = area;
        }
        if (m_layer && m_window != nullptr && monitor != nullptr && gtk_layer_get_monitor(m_window) != monitor) {
            gtk_layer_set_monitor(m_window, monitor);
        }
    }

    std::shared_ptr<WindowPort> m_gtk_port;
    GtkWindow* m_window;
    GtkWidget* m_view;
    bool m_layer;
    std::shared_ptr<WaylandToplevels> m_toplevels;
    std::thread::id m_main_thread;
    GdkScreen* m_screen = nullptr;
    gulong m_monitors_changed = 0;
    std::mutex m_mutex;
    OutputArea m_output;
};

// The surface asks for the keyboard once the user presses a button on it, and
// for as long as it holds the keys; it asks for none otherwise. Asking only
// while the pointer is over it is not enough: some compositors hand the keys
// to a surface the moment it may take them, so a pointer passing over the pill
// would take them from the window the user types in.
struct KeyboardOnDemand {
    GtkWindow* window;
    bool pressed = false;

    void update() const {
        // Before version 4 of the protocol there is no on-demand mode: such a
        // compositor (KWin 5.27) hands the keys on a click by itself.
        if (gtk_layer_get_protocol_version() < 4) return;
        const bool may = pressed || gtk_window_has_toplevel_focus(window);
        const auto mode = may ? GTK_LAYER_SHELL_KEYBOARD_MODE_ON_DEMAND : GTK_LAYER_SHELL_KEYBOARD_MODE_NONE;
        if (gtk_layer_get_keyboard_mode(window) != mode) gtk_layer_set_keyboard_mode(window, mode);
    }
};

}  // namespace

void init_layer_surface(GtkWindow* window, GtkWidget* view) {
    gtk_layer_init_for_window(window);
    gtk_layer_set_namespace(window, "torvel");
    gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
    gtk_layer_set_anchor(window, GTK_LAYER_SHELL_EDGE_TOP, TRUE);
    gtk_layer_set_exclusive_zone(window, 0);
    if (GdkMonitor* monitor = overlay_monitor(gdk_display_get_default())) gtk_layer_set_monitor(window, monitor);
    gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
    auto* keys = new KeyboardOnDemand{window};
    g_object_set_data_full(G_OBJECT(window), "torvel-keyboard-on-demand", keys,
                           +[](gpointer data) { delete static_cast<KeyboardOnDemand*>(data); });
    gtk_widget_add_events(view, GDK_BUTTON_PRESS_MASK | GDK_LEAVE_NOTIFY_MASK);
    g_signal_connect(view, "button-press-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, KeyboardOnDemand* self) {
                         self->pressed = true;
                         self->update();
                         return FALSE;
                     }),
                     keys);
    // A press the compositor did not answer with the keys (it saw the press
    // before the surface could take them) is forgotten when the pointer leaves.
    // A Wayland leave carries no position, so it comes with the last one seen
    // inside; the web view turns it into a move to that point, and the page
    // would go on believing the pointer is over the pill. This handler runs
    // before the view's own, and places the leave outside.
    g_signal_connect(view, "leave-notify-event",
                     G_CALLBACK(+[](GtkWidget*, GdkEventCrossing* event, KeyboardOnDemand* self) {
                         if (event->detail != GDK_NOTIFY_INFERIOR) {
                             event->x = -1;
                             event->y = -1;
                         }
                         self->pressed = false;
                         self->update();
                         return FALSE;
                     }),
                     keys);
    g_signal_connect_after(window, "focus-out-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, KeyboardOnDemand* self) {
                         self->pressed = false;
                         self->update();
                         return FALSE;
                     }),
                     keys);
}

std::shared_ptr<WindowPort> make_wayland_window_port(std::shared_ptr<WindowPort> gtk_port, GtkWindow* window,
                                                     GtkWidget* view, WindowSystem system,
                                                     std::shared_ptr<WaylandToplevels> toplevels) {
    return std::make_shared<WaylandWindowPort>(std::move(gtk_port), window, view, system, std::move(toplevels));
}

}  // namespace torvel::linux_platform
