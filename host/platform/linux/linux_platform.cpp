/*
 * Puts the Linux implementation of each port into one Platform value, which is how the rest of the
 * host gets at them without naming a Linux type.
 */
#include "platform/linux/linux_platform.hpp"

#include "platform/linux/album_art_uri.hpp"
#include "platform/linux/audio_pulse.hpp"
#include "platform/linux/autostart_xdg.hpp"
#include "platform/linux/brightness_sysfs.hpp"
#include "platform/linux/foreground_wayland.hpp"
#include "platform/linux/foreground_x11.hpp"
#include "platform/linux/http_curl.hpp"
#include "platform/linux/key_protection_secret_service.hpp"
#include "platform/linux/launcher_gio.hpp"
#include "platform/linux/media_mpris.hpp"
#include "platform/linux/notifications_monitor.hpp"
#include "platform/linux/power_sysfs.hpp"
#include "platform/linux/system_info_proc.hpp"
#include "platform/linux/tray_appindicator.hpp"

namespace torvel::linux_platform {

// Each call makes a new set of ports. A port added to Platform needs its line here, or the field
// keeps its default value.
Platform make_linux_platform() {
    Platform platform;
    platform.name = "linux";
    platform.key_protection = make_linux_key_protection_port();
    // Kept in a local because two fields depend on it: platform.http holds it and the album art
    // port is built with it, so it has to exist before that call.
    auto http = make_linux_http_port();
    platform.http = http;
    platform.audio = make_linux_audio_port();
    platform.brightness = make_linux_brightness_port();
    platform.power = make_linux_power_port();
    platform.system_info = make_linux_system_info_port();
    platform.foreground = make_session_foreground_port();
    platform.media = make_linux_media_port();
    platform.album_art = make_linux_album_art_port(http);
    platform.notifications = make_linux_notification_port();
    platform.launcher = make_linux_launcher_port();
    platform.tray = make_linux_tray_port();
    platform.autostart = make_linux_autostart_port();
    return platform;
}

}  // namespace torvel::linux_platform
