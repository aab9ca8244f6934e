#include "platform/linux/tray_appindicator.hpp"

#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include <string>

#include "platform/linux/app_icon.hpp"

namespace torvel::linux_platform {

namespace {

// The indicator's id: it names the item on the bus, so it is fixed and plain.
constexpr const char* kIndicatorId = "torvel";
constexpr const char* kItemIdKey = "torvel-tray-item-id";
// An error code for a step GTK reports no reason for.
constexpr std::uint32_t kUnspecifiedFailure = 0x80004005;

class AppIndicatorTray final : public TrayPort {
public:
    ~AppIndicatorTray() override {
        if (m_indicator != nullptr) g_object_unref(m_indicator);
        if (m_menu != nullptr) g_object_unref(m_menu);
    }

    PlatformResult<void> create_menu(std::span<const TrayMenuItem> items) override {
        GtkWidget* menu = gtk_menu_new();
        if (menu == nullptr) return platform_failure(kUnspecifiedFailure, "The tray menu could not be created");
        g_object_ref_sink(menu);
        for (const auto& item : items) {
            // Plain labels: no mnemonics, so no keyboard accelerators.
            GtkWidget* entry = gtk_menu_item_new_with_label(item.text.c_str());
            g_object_set_data_full(G_OBJECT(entry), kItemIdKey, g_strdup(item.id.c_str()), g_free);
            g_signal_connect(entry, "activate", G_CALLBACK(&AppIndicatorTray::on_activate), this);
            gtk_widget_show(entry);
            gtk_menu_shell_append(GTK_MENU_SHELL(menu), entry);
        }
        if (m_menu != nullptr) g_object_unref(m_menu);
        m_menu = GTK_MENU(menu);
        return {};
    }

    PlatformResult<void> create_icon() override {
        if (m_menu == nullptr) return platform_failure(kUnspecifiedFailure, "The tray menu does not exist");
        const auto icon = use_application_icon();
        AppIndicator* indicator = app_indicator_new(kIndicatorId, icon ? icon->name.c_str() : "",
                                                    APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
        if (indicator == nullptr) return platform_failure(kUnspecifiedFailure, "The tray icon could not be created");
        if (icon && !icon->theme_path.empty()) app_indicator_set_icon_theme_path(indicator, icon->theme_path.c_str());
        // The item is a menu: hosts open it on any click, and nothing else happens on the icon.
        app_indicator_set_menu(indicator, m_menu);
        app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
        m_indicator = indicator;
        return {};
    }

    PlatformResult<void> set_choice_handler(ChoiceHandler handler) override {
        m_handler = std::move(handler);
        return {};
    }

private:
    static void on_activate(GtkMenuItem* entry, gpointer self) {
        auto* tray = static_cast<AppIndicatorTray*>(self);
        const auto* id = static_cast<const char*>(g_object_get_data(G_OBJECT(entry), kItemIdKey));
        if (id == nullptr || !tray->m_handler) return;
        // A copy, so the handler may replace itself or end the process safely.
        const std::string chosen(id);
        auto handler = tray->m_handler;
        handler(chosen);
    }

    GtkMenu* m_menu = nullptr;
    AppIndicator* m_indicator = nullptr;
    ChoiceHandler m_handler;
};

}  // namespace

std::shared_ptr<TrayPort> make_linux_tray_port() {
    return std::make_shared<AppIndicatorTray>();
}

}  // namespace torvel::linux_platform
