#include "platform/linux/app_icon.hpp"

#include <gtk/gtk.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace torvel::linux_platform {

namespace {

constexpr const char* kIconName = "torvel";

// Icon folders outside the installed themes, in the order they are tried.
std::vector<std::filesystem::path> extra_icon_folders() {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) folders.push_back(executable.parent_path().parent_path() / "share" / "icons");
#ifdef TORVEL_SOURCE_ICON_DIR
    folders.emplace_back(TORVEL_SOURCE_ICON_DIR);
#endif
    return folders;
}

std::optional<ApplicationIcon> find_application_icon() {
    GtkIconTheme* theme = gtk_icon_theme_get_default();
    std::optional<ApplicationIcon> found;
    if (gtk_icon_theme_has_icon(theme, kIconName)) {
        found = ApplicationIcon{kIconName, ""};
    } else {
        for (const auto& folder : extra_icon_folders()) {
            std::error_code error;
            if (!std::filesystem::is_directory(folder, error)) continue;
            gtk_icon_theme_append_search_path(theme, folder.c_str());
            if (gtk_icon_theme_has_icon(theme, kIconName)) {
                found = ApplicationIcon{kIconName, folder.string()};
                break;
            }
        }
    }
    if (!found) return found;
    // The default reaches windows made from now on; the overlay window may
    // already be on screen, so the windows without an icon of their own get it too.
    gtk_window_set_default_icon_name(kIconName);
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        GtkWindow* window = GTK_WINDOW(item->data);
        if (gtk_window_get_icon(window) == nullptr && gtk_window_get_icon_name(window) == nullptr) {
            gtk_window_set_icon_name(window, kIconName);
        }
    }
    g_list_free(windows);
    return found;
}

}  // namespace

std::optional<ApplicationIcon> use_application_icon() {
    // Looked up once: the search path it may extend belongs to the process.
    static const std::optional<ApplicationIcon> icon = find_application_icon();
    return icon;
}

}  // namespace torvel::linux_platform
