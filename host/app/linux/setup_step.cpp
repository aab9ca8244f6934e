#include "app/linux/setup_step.hpp"

#include <cstdio>

#include "app/linux/startup.hpp"
#include "core/placement.hpp"
#include "core/reserved_shortcuts.hpp"
#include "core/tray_menu.hpp"
#include "notifications/notification_startup.hpp"

namespace torvel {

std::expected<void, std::string> run_setup_step(SetupContext& context) {
    // 1. The tray icon and its menu. A failure here ends the process.
    if (auto tray = install_tray(context.platform.tray.get(), context.events, quit_app); !tray) {
        return std::unexpected(tray.error());
    }

    // 2. The reserved shortcut mapping lines; nothing is registered with the system.
    std::fputs(reserved_shortcut_lines().c_str(), stderr);

    // 3. Start-up placement at the top centre of the primary monitor; every failure is ignored.
    PlacementService(context.platform.window.get()).place_at_startup();

    // 4. Notification access, and the change subscription when it is granted.
    //    Failures are logged and start-up carries on.
    start_notification_listener(context.platform, context.events);

    return {};
}

}  // namespace torvel
