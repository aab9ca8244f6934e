// The floor the benchmarks compare against: the overlay's own window shell,
// created exactly as the application creates it (transparent, same web
// context and settings), showing an empty page. It writes one line when the
// page has loaded, with the wall-clock time, so bench/run.sh can time start-up:
//
//   [TORVEL] floor page loaded at <nanoseconds since 1970>
//
// Built as torvel-dot-floor (TORVEL_FLOOR_AT_TOP_CENTRE), it shows the boot
// dot's page instead and puts its window where the application puts the
// pill, at the top centre of the primary monitor, for the screen watcher.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "core/data_folder.hpp"
#include "core/runtime.hpp"
#include "core/ui_assets.hpp"
#include "platform/linux/main_loop_glib.hpp"
#include "platform/linux/window_shell.hpp"

namespace {

long long wall_clock_ns() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<long long>(now.tv_sec) * 1'000'000'000LL + now.tv_nsec;
}

// The shell keeps its web view to itself; the floor finds it through the
// window it created ("main") to learn when the page has loaded.
WebKitWebView* find_web_view() {
    WebKitWebView* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr && found == nullptr; item = item->next) {
        GtkWidget* window = GTK_WIDGET(item->data);
        if (!GTK_IS_BIN(window)) continue;
        GtkWidget* child = gtk_bin_get_child(GTK_BIN(window));
        if (child != nullptr && WEBKIT_IS_WEB_VIEW(child)) found = WEBKIT_WEB_VIEW(child);
    }
    g_list_free(windows);
    return found;
}

#ifdef TORVEL_FLOOR_AT_TOP_CENTRE
void move_to_top_centre(GtkWidget* view) {
    GtkWidget* window = gtk_widget_get_toplevel(view);
    GdkDisplay* display = gdk_display_get_default();
    GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
    if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
    if (monitor == nullptr) return;
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    int width = 0;
    int height = 0;
    gtk_window_get_size(GTK_WINDOW(window), &width, &height);
    gtk_window_move(GTK_WINDOW(window), area.x + (area.width - width) / 2, area.y);
}
#endif

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer) {
    if (event != WEBKIT_LOAD_FINISHED) return;
    std::fprintf(stderr, "[TORVEL] floor page loaded at %lld\n", wall_clock_ns());
    std::fflush(stderr);
}

}  // namespace

int main() {
    // The same display backend and names as the application.
    torvel::linux_platform::WindowShell::prepare_process();
    gdk_set_allowed_backends("x11");
    g_set_prgname("torvel");
    g_set_application_name("TORVEL");
    if (!gtk_init_check(nullptr, nullptr)) {
        std::fprintf(stderr, "[TORVEL] Fatal: cannot open the display\n");
        return 1;
    }

    torvel::linux_platform::GlibMainLoop main_loop;
    torvel::Runtime runtime(main_loop);
    auto shell = torvel::linux_platform::WindowShell::create({torvel::resolve_data_folder(), torvel::find_ui_asset},
                                                             runtime);
    if (!shell) {
        std::fprintf(stderr, "[TORVEL] Fatal: cannot create the window: %s\n", shell.error().c_str());
        return 1;
    }
    WebKitWebView* view = find_web_view();
    if (view == nullptr) {
        std::fprintf(stderr, "[TORVEL] Fatal: the window holds no web view\n");
        return 1;
    }
#ifdef TORVEL_FLOOR_AT_TOP_CENTRE
    move_to_top_centre(GTK_WIDGET(view));
#endif
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), nullptr);
    (*shell)->on_closed([] { gtk_main_quit(); });
    (*shell)->load_ui();
    gtk_main();
    return 0;
}
