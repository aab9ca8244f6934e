#include "app/linux/setup_step.hpp"

#include <cstdio>

#include "app/linux/startup.hpp"
#include "core/display_choice.hpp"
#include "core/placement.hpp"
#include "core/reserved_shortcuts.hpp"
#include "core/global_shortcuts.hpp"
#include "core/tray_host.hpp"
#include "core/tray_menu.hpp"
#include "notifications/notification_startup.hpp"
#include "settings/settings_store.hpp"

namespace torvel {

std::expected<void, std::string> run_setup_step(SetupContext& context) {
    // 1. The tray icon and its menu. A failure here ends the process.
    if (auto tray = install_tray(context.platform.tray.get(), context.events, quit_app); !tray) {
        return std::unexpected(tray.error());
    }
    // Whether anything shows the icon is logged now and whenever it changes.
    watch_tray_host(context.platform.tray_host.get());

    // 2. The reserved shortcut mapping lines.
    std::fputs(reserved_shortcut_lines().c_str(), stderr);
    // Then bound for real: a shortcut another program holds is logged and skipped.
    install_global_shortcuts(context.platform.shortcuts.get(), context.events);

    // 3. Start-up placement at the top centre of the chosen monitor (the
    //    primary one unless the settings choose another); every failure is ignored.
    //    The file is only read here: a damaged one is left for the page's own
    //    load, which reports and preserves it.
    if (auto settings = peek_settings_file(context.data_folder)) {
        apply_display_choice(context.platform.window.get(), display_choice_from_settings(
                                                                 settings->behavior.display, settings->behavior.display_name));
    }
    follow_display_changes(context.platform.window.get());
    PlacementService(context.platform.window.get()).place_at_startup();

    // 4. Notification access, and the change subscription when it is granted.
    //    Failures are logged and start-up carries on.
    start_notification_listener(context.platform, context.events);

    return {};
}

}  // namespace torvel
