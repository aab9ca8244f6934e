#pragma once

#include <memory>
#include <string>

namespace torvel {

// One port per operating-system facility; each is declared in its own header
// in this folder and implemented under linux/ and sim/ (later windows/).
class WindowPort;
class TrayPort;
class AutostartPort;
class LauncherPort;
class AudioPort;
class BrightnessPort;
class PowerPort;
class SystemInfoPort;
class ForegroundPort;
class MediaPort;
class AlbumArtPort;
class NotificationPort;
class KeyProtectionPort;
class HttpPort;
class AppInstancePort;
class GlobalShortcutPort;
class TrayHostPort;

// The set of ports a running host uses. A port may be null where a platform
// does not offer the facility; the services answer their documented failure then.
struct Platform {
    std::string name;  // "linux", "sim", "windows"
    std::shared_ptr<WindowPort> window;
    std::shared_ptr<TrayPort> tray;
    std::shared_ptr<AutostartPort> autostart;
    std::shared_ptr<LauncherPort> launcher;
    std::shared_ptr<AudioPort> audio;
    std::shared_ptr<BrightnessPort> brightness;
    std::shared_ptr<PowerPort> power;
    std::shared_ptr<SystemInfoPort> system_info;
    std::shared_ptr<ForegroundPort> foreground;
    std::shared_ptr<MediaPort> media;
    std::shared_ptr<AlbumArtPort> album_art;
    std::shared_ptr<NotificationPort> notifications;
    std::shared_ptr<KeyProtectionPort> key_protection;
    std::shared_ptr<HttpPort> http;
    // The desktop session: the single instance, system-wide shortcuts and
    // whether a tray host shows the tray icon.
    std::shared_ptr<AppInstancePort> instance;
    std::shared_ptr<GlobalShortcutPort> shortcuts;
    std::shared_ptr<TrayHostPort> tray_host;
};

}  // namespace torvel
