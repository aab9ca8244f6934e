/*
 * Fills in the instance, shortcuts and tray host ports; without a session bus, shortcuts use the
 * X11 key grab directly and the tray watch receives a null bus. With a bus, the portal is handed
 * the key grab as its alternative.
 */
#include "platform/linux/desktop_session.hpp"

#include <gio/gio.h>

#include "platform/linux/app_instance_gapplication.hpp"
#include "platform/linux/shortcuts_portal.hpp"
#include "platform/linux/shortcuts_x11_grab.hpp"
#include "platform/linux/tray_host_watch.hpp"

namespace torvel::linux_platform {

void attach_desktop_session(Platform& platform, std::function<void(int)> quit) {
    platform.instance = make_gapplication_instance_port(std::move(quit));
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (bus != nullptr) {
        platform.shortcuts = make_portal_shortcuts(bus, make_x11_key_grab_shortcuts());
    } else {
        platform.shortcuts = make_x11_key_grab_shortcuts();
    }
    platform.tray_host = make_tray_host_watch(bus);
    if (bus != nullptr) g_object_unref(bus);
}

}  // namespace torvel::linux_platform
