#include "platform/linux/launcher_gio.hpp"

#include <gdk/gdk.h>
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

#include "platform/linux/gdbus_calls.hpp"
#include "platform/linux/own_environment.hpp"

namespace torvel::linux_platform {

namespace {

// Desktop entry ids are plain names. An id taken from another program's
// notification must not be able to point anywhere else in the file system.
bool is_plain_desktop_id(std::string_view id) {
    if (id.empty() || id.front() == '.') return false;
    return id.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::string desktop_file_id(std::string_view id) {
    std::string file(id);
    if (!file.ends_with(".desktop")) file += ".desktop";
    return file;
}

// Commands run on worker threads, GDK only on the main one. The hand-over
// is bounded: a main loop that does not come round in time costs the
// application its place in front, never the launch.
constexpr auto kContextWait = std::chrono::milliseconds(1000);

GAppLaunchContext* context_from_display() {
    GdkDisplay* display = gdk_display_get_default();
    if (display == nullptr) return g_app_launch_context_new();
    GdkAppLaunchContext* context = gdk_display_get_app_launch_context(display);
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_DISPLAY(display)) gdk_app_launch_context_set_timestamp(context, gdk_x11_display_get_user_time(display));
#endif
    return G_APP_LAUNCH_CONTEXT(context);
}

ShellCode launch(GAppInfo* app) {
    GObjectPtr<GAppLaunchContext> context(make_launch_context());
    GError* raw = nullptr;
    const gboolean started = g_app_info_launch(app, nullptr, context.get(), &raw);
    ErrorPtr error(raw);
    return started ? kShellOpened : kShellAccessDenied;
}

class GioLauncher final : public LauncherPort {
public:
    PlatformResult<void> allow_set_foreground() override {
        // The launched application is given the startup context instead.
        return {};
    }

    ShellCode open_app(std::string_view app_id) override {
        if (!is_plain_desktop_id(app_id)) return kShellFileNotFound;
        GObjectPtr<GDesktopAppInfo> app(g_desktop_app_info_new(desktop_file_id(app_id).c_str()));
        if (!app) return kShellFileNotFound;
        return launch(G_APP_INFO(app.get()));
    }

    // The desktop's own search over installed entries (names, executables,
    // window classes), for ids that are not an entry's exact file name.
    ShellCode open_app_through_shell(std::string_view app_id) override {
        if (!is_plain_desktop_id(app_id)) return kShellFileNotFound;
        const std::string query(app_id);
        gchar*** groups = g_desktop_app_info_search(query.c_str());
        std::string best;
        if (groups && groups[0] && groups[0][0]) best = groups[0][0];
        for (gchar*** group = groups; group && *group; ++group) g_strfreev(*group);
        g_free(groups);
        if (best.empty()) return kShellFileNotFound;
        GObjectPtr<GDesktopAppInfo> app(g_desktop_app_info_new(best.c_str()));
        if (!app) return kShellFileNotFound;
        return launch(G_APP_INFO(app.get()));
    }

    ShellCode open_uri(std::string_view uri) override {
        const std::string target(uri);
        GObjectPtr<GAppLaunchContext> context(make_launch_context());
        GError* raw = nullptr;
        const gboolean opened = g_app_info_launch_default_for_uri(target.c_str(), context.get(), &raw);
        ErrorPtr error(raw);
        if (opened) return kShellOpened;
        if (error && (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED) ||
                      g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_NOT_FOUND))) {
            return kShellNoAssociation;
        }
        return kShellAccessDenied;
    }
};

}  // namespace

namespace {

GAppLaunchContext* display_launch_context() {
    if (g_main_context_is_owner(g_main_context_default())) return context_from_display();
    struct HandOver {
        std::mutex mutex;
        std::condition_variable ready;
        GAppLaunchContext* context = nullptr;
        bool done = false;
        bool abandoned = false;
    };
    auto* hand_over = new std::shared_ptr<HandOver>(std::make_shared<HandOver>());
    auto state = *hand_over;
    g_main_context_invoke_full(
        nullptr, G_PRIORITY_HIGH,
        [](gpointer data) -> gboolean {
            auto& shared = *static_cast<std::shared_ptr<HandOver>*>(data);
            std::lock_guard lock(shared->mutex);
            if (!shared->abandoned) {
                shared->context = context_from_display();
                shared->done = true;
                shared->ready.notify_one();
            }
            return G_SOURCE_REMOVE;
        },
        hand_over, [](gpointer data) { delete static_cast<std::shared_ptr<HandOver>*>(data); });
    std::unique_lock lock(state->mutex);
    if (state->ready.wait_for(lock, kContextWait, [&] { return state->done; })) return state->context;
    state->abandoned = true;
    return g_app_launch_context_new();
}

}  // namespace

GAppLaunchContext* make_launch_context() {
    GAppLaunchContext* context = display_launch_context();
    leave_own_variables_out(context);
    return context;
}

std::shared_ptr<LauncherPort> make_linux_launcher_port() {
    return std::make_shared<GioLauncher>();
}

}  // namespace torvel::linux_platform
