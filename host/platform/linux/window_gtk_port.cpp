#include "platform/linux/window_gtk_port.hpp"

#include <cmath>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>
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

    bool operator==(const MonitorFacts& other) const {
        return info.width == other.info.width && info.height == other.info.height && info.scale == other.info.scale &&
               x == other.x && y == other.y;
    }
};

// The monitor's name as the display server knows it: on X11 GDK reports the
// RandR output's name ("HDMI-1") as the model.
std::string monitor_name(GdkMonitor* monitor) {
    const char* model = gdk_monitor_get_model(monitor);
    return model != nullptr ? model : "";
}

GdkMonitor* monitor_named(GdkDisplay* display, const std::string& name) {
    const int count = gdk_display_get_n_monitors(display);
    for (int i = 0; i < count; ++i) {
        GdkMonitor* monitor = gdk_display_get_monitor(display, i);
        if (monitor != nullptr && monitor_name(monitor) == name) return monitor;
    }
    return nullptr;
}

GdkMonitor* monitor_under_pointer(GdkDisplay* display) {
    GdkSeat* seat = gdk_display_get_default_seat(display);
    GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
    if (pointer == nullptr) return nullptr;
    int x = 0;
    int y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    return gdk_display_get_monitor_at_point(display, x, y);
}

class GtkWindowPort : public WindowPort {
public:
    explicit GtkWindowPort(GtkWindow* window) : m_window(window), m_main_thread(std::this_thread::get_id()) {
        g_object_add_weak_pointer(G_OBJECT(m_window), reinterpret_cast<gpointer*>(&m_window));
        GdkScreen* screen = gtk_widget_get_screen(GTK_WIDGET(window));
        m_monitors_changed = g_signal_connect_swapped(screen, "monitors-changed", G_CALLBACK(+[](GtkWindowPort* self) {
                                                          self->refresh_and_tell();
                                                      }), this);
        m_screen = screen;
        refresh_monitor();
    }

    ~GtkWindowPort() override {
        if (m_tell_source != 0) g_source_remove(m_tell_source);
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

    void set_display_choice(const DisplayChoice& choice) override {
        if (choice == m_choice) return;
        m_choice = choice;
        m_told_fallback = false;
        refresh_and_tell();
    }

    void on_display_changed(std::function<void()> changed) override { m_display_changed = std::move(changed); }

    std::vector<MonitorSummary> monitors() override {
        std::vector<MonitorSummary> found;
        GdkDisplay* display = gdk_display_get_default();
        if (display == nullptr) return found;
        GdkMonitor* primary = gdk_display_get_primary_monitor(display);
        const int count = gdk_display_get_n_monitors(display);
        for (int i = 0; i < count; ++i) {
            GdkMonitor* monitor = gdk_display_get_monitor(display, i);
            if (monitor == nullptr) continue;
            GdkRectangle area;
            gdk_monitor_get_geometry(monitor, &area);
            found.push_back({monitor_name(monitor), monitor == primary, area.width, area.height});
        }
        return found;
    }

private:
    // The monitor the choice names right now, or the primary one.
    GdkMonitor* chosen_monitor(GdkDisplay* display) {
        // Where the session names no primary monitor (Wayland), the first one stands in.
        GdkMonitor* primary = overlay_monitor(display);
        switch (m_choice.kind) {
            case DisplayChoiceKind::primary:
                return primary;
            case DisplayChoiceKind::pointer:
                if (GdkMonitor* under = monitor_under_pointer(display)) return under;
                return primary;
            case DisplayChoiceKind::named:
                if (GdkMonitor* named = monitor_named(display, m_choice.name)) {
                    if (m_told_fallback) std::fprintf(stderr, "[TORVEL] Monitor \"%s\" is back\n", m_choice.name.c_str());
                    m_told_fallback = false;
                    return named;
                }
                if (!m_told_fallback) {
                    std::fprintf(stderr, "[TORVEL] No monitor named \"%s\"; the pill goes on the primary monitor\n",
                                 m_choice.name.c_str());
                    m_told_fallback = true;
                }
                return primary;
        }
        return primary;
    }

    void refresh_and_tell() { refresh_monitor(); }

    // Tells whoever places the window, from the main loop, that the monitor
    // it lives on is another one or changed its size, place or scale. However
    // the change was noticed (a monitor signal, or a query in between such as
    // the full-screen poll), the pill follows it.
    void tell_display_changed() {
        if (!m_display_changed || m_tell_source != 0) return;
        m_tell_source = g_idle_add(+[](gpointer data) -> gboolean {
                                       auto* self = static_cast<GtkWindowPort*>(data);
                                       self->m_tell_source = 0;
                                       if (self->m_display_changed) self->m_display_changed();
                                       return G_SOURCE_REMOVE;
                                   },
                                   this);
    }

    void refresh_monitor() {
        GdkDisplay* display = gdk_display_get_default();
        GdkMonitor* monitor = display != nullptr ? chosen_monitor(display) : nullptr;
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
        bool changed = false;
        {
            std::lock_guard lock(m_mutex);
            changed = m_monitor != facts;
            m_monitor = facts;
        }
        if (changed && m_seen_first) tell_display_changed();
        m_seen_first = true;
    }

    GtkWindow* m_window;
    GdkScreen* m_screen = nullptr;
    gulong m_monitors_changed = 0;
    std::thread::id m_main_thread;
    std::mutex m_mutex;
    std::optional<MonitorFacts> m_monitor;
    DisplayChoice m_choice;
    bool m_told_fallback = false;
    bool m_seen_first = false;
    guint m_tell_source = 0;
    std::function<void()> m_display_changed;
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
