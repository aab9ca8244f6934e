#include "platform/linux/window_gtk_port.hpp"

#include <cmath>
#include <mutex>
#include <thread>

#include "platform/linux/x11_active_window.hpp"

namespace torvel::linux_platform {

namespace {

// GTK reports no codes of its own; these keep the failures apart.
constexpr std::uint32_t kWindowGone = 1;
constexpr std::uint32_t kWindowNotShown = 2;

struct MonitorFacts {
    MonitorInfo info;
    // Top-left corner in GDK's logical desktop coordinates: the primary
    // monitor need not sit at the desktop origin on X11.
    int x = 0;
    int y = 0;
};

class GtkWindowPort : public WindowPort {
public:
    explicit GtkWindowPort(GtkWindow* window) : m_window(window), m_main_thread(std::this_thread::get_id()) {
        g_object_add_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
        GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
        m_monitors_changed = g_signal_connect_swapped(screen, "monitors-changed", G_CALLBACK(+[](GtkWindowPort* self) {
                                                          self->refresh_monitor();
                                                      }), this);
        m_screen = screen;
        refresh_monitor();
    }

    ~GtkWindowPort() override {
        g_signal_handler_disconnect(m_screen, m_monitors_changed);
        if (m_window != nullptr) g_object_remove_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
    }

    PlatformResult<std::optional<MonitorInfo>> primary_monitor() override {
        // GDK may only be used on the main thread; workers read the facts the
        // main thread last saw (kept current by "monitors-changed").
        if (std::this_thread::get_id() == m_main_thread) refresh_monitor();
        std::lock_guard lock(m_mutex);
        if (!m_monitor) return std::optional<MonitorInfo>{};
        return std::optional<MonitorInfo>(m_monitor->info);
    }

    PlatformResult<PhysicalSize> outer_size() override {
        if (m_window == nullptr) return platform_failure(kWindowGone, "the window no longer exists");
        GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(m_window));
        if (surface == nullptr) return platform_failure(kWindowNotShown, "the window is not shown");
        GdkRectangle frame;
        gdk_window_get_frame_extents(surface, &frame);
        const int scale = gdk_window_get_scale_factor(surface);
        return PhysicalSize{static_cast<std::int64_t>(frame.width) * scale,
                            static_cast<std::int64_t>(frame.height) * scale};
    }

    PlatformResult<void> set_inner_size(double width, double height) override {
        if (m_window == nullptr) return platform_failure(kWindowGone, "the window no longer exists");
        const int w = std::max(1, static_cast<int>(std::lround(width)));
        const int h = std::max(1, static_cast<int>(std::lround(height)));
        fix_window_size(m_window, w, h);
        return {};
    }

    PlatformResult<void> move_to(double x, double y) override {
        if (m_window == nullptr) return platform_failure(kWindowGone, "the window no longer exists");
        refresh_monitor();
        int origin_x = 0;
        int origin_y = 0;
        {
            std::lock_guard lock(m_mutex);
            if (m_monitor) {
                origin_x = m_monitor->x;
                origin_y = m_monitor->y;
            }
        }
        gtk_window_move(m_window, origin_x + static_cast<int>(std::lround(x)), origin_y + static_cast<int>(std::lround(y)));
        return {};
    }

    PlatformResult<void> set_pointer_pass_through(bool ignore) override {
        if (m_window == nullptr) return platform_failure(kWindowGone, "the window no longer exists");
        // An empty input shape lets every pointer event through to the
        // windows below; no shape at all restores normal input. GTK keeps the
        // shape on the widget, so it survives the window being re-realised.
        if (ignore) {
            cairo_region_t* empty = cairo_region_create();
            gtk_widget_input_shape_combine_region(GTK_WIDGET(m_window), empty);
            cairo_region_destroy(empty);
        } else {
            gtk_widget_input_shape_combine_region(GTK_WIDGET(m_window), nullptr);
        }
        return {};
    }

    PlatformResult<std::optional<ForegroundWindow>> foreground_window() override {
        auto active = query_active_window();
        if (!active) return std::unexpected(active.error());
        if (!*active) return std::optional<ForegroundWindow>{};
        return std::optional<ForegroundWindow>(foreground_from_x11(**active));
    }

private:
    void refresh_monitor() {
        GdkDisplay* display = gdk_display_get_default();
        GdkMonitor* monitor = overlay_monitor(display);
        std::optional<MonitorFacts> facts;
        if (monitor != nullptr) {
            GdkRectangle area;
            gdk_monitor_get_geometry(monitor, &area);
            const int scale = gdk_monitor_get_scale_factor(monitor);
            // GDK's geometry is already logical; the port reports physical pixels.
            facts = MonitorFacts{MonitorInfo{static_cast<std::int64_t>(area.width) * scale,
                                             static_cast<std::int64_t>(area.height) * scale, static_cast<double>(scale)},
                                 area.x, area.y};
        }
        std::lock_guard lock(m_mutex);
        m_monitor = facts;
    }

    GtkWindow* m_window;
    GdkScreen* m_screen = nullptr;
    gulong m_monitors_changed = 0;
    std::thread::id m_main_thread;
    std::mutex m_mutex;
    std::optional<MonitorFacts> m_monitor;
};

}  // namespace

GdkMonitor* overlay_monitor(GdkDisplay* display) {
    if (display == nullptr) return nullptr;
    if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) return primary;
    return gdk_display_get_n_monitors(display) > 0 ? gdk_display_get_monitor(display, 0) : nullptr;
}

void fix_window_size(GtkWindow* window, int width, int height) {
    // A window GTK calls "not resizable" takes the web view's natural size,
    // which is the size of the page laid out so far and never shrinks. So the
    // window stays resizable for GTK, and equal minimum and maximum sizes keep
    // the user (and the window manager) from resizing it.
    GdkGeometry limits{};
    limits.min_width = limits.max_width = width;
    limits.min_height = limits.max_height = height;
    gtk_window_set_geometry_hints(window, nullptr, &limits,
                                  static_cast<GdkWindowHints>(GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE));
    gtk_window_resize(window, width, height);
}

ForegroundWindow foreground_from_x11(const X11ActiveWindow& window) {
    ForegroundWindow facts;
    facts.is_shell = window.type == X11WindowType::desktop || window.type == X11WindowType::dock;
    facts.width = window.width;
    facts.height = window.height;
    // Full-screen state means no caption. A maximised window keeps a title
    // bar, drawn by the window manager or by the application itself (which is
    // why such applications also switch the manager's decorations off), so
    // only a window that is neither and asks for no decorations counts as
    // captionless.
    if (window.fullscreen) {
        facts.caption = WindowCaption::hidden;
    } else if (window.maximized) {
        facts.caption = WindowCaption::shown;
    } else {
        facts.caption = window.decorations_off ? WindowCaption::hidden : WindowCaption::shown;
    }
    return facts;
}

std::shared_ptr<WindowPort> make_gtk_window_port(GtkWindow* window) {
    return std::make_shared<GtkWindowPort>(window);
}

}  // namespace torvel::linux_platform
