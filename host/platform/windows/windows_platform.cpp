/*
 * Assembles the Windows Platform by calling one factory per facility and storing the port it
 * returns in the matching member. None of the factories is handed another port, so the ports are
 * not wired to each other here. A new facility needs its header above and an assignment below.
 */
#include "platform/windows/windows_platform.hpp"

// Each facility's Windows port is created here, one line each.
#include "platform/windows/audio_core_audio.hpp"
#include "platform/windows/autostart_run_key.hpp"
#include "platform/windows/brightness_dxva2.hpp"
#include "platform/windows/foreground_win32.hpp"
#include "platform/windows/http_winhttp.hpp"
#include "platform/windows/key_protection_dpapi.hpp"
#include "platform/windows/launcher_shell.hpp"
#include "platform/windows/power_win32.hpp"
#include "platform/windows/system_info_win32.hpp"

namespace torvel::windows_platform {

Platform make_windows_platform() {
    // Members that are not assigned below keep the state Platform itself gives them.
    Platform platform;
    platform.name = "windows";
    platform.audio = make_windows_audio_port();
    platform.autostart = make_windows_autostart_port();
    platform.brightness = make_windows_brightness_port();
    platform.foreground = make_windows_foreground_port();
    platform.http = make_windows_http_port();
    platform.key_protection = make_windows_key_protection_port();
    platform.launcher = make_windows_launcher_port();
    platform.power = make_windows_power_port();
    platform.system_info = make_windows_system_info_port();
    return platform;
}

}  // namespace torvel::windows_platform
