#include "platform/linux/launcher_gio.hpp"

#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include <string>

#include "platform/linux/gdbus_calls.hpp"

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

ShellCode launch(GAppInfo* app) {
    GObjectPtr<GAppLaunchContext> context(g_app_launch_context_new());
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
        GObjectPtr<GAppLaunchContext> context(g_app_launch_context_new());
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

std::shared_ptr<LauncherPort> make_linux_launcher_port() {
    return std::make_shared<GioLauncher>();
}

}  // namespace torvel::linux_platform
