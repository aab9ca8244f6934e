/*
 * Ties the command names the page may send to their handlers and to the thread each one runs on,
 * in one constant array handed out as a span. Bridge::invoke searches the rows from the top for an
 * exact, case-sensitive name, so of two rows with one name the upper would win, and a name without
 * a row is answered with "Command ... not found". The thread column then picks the route: a main
 * row runs inside invoke() and replies before it returns, while a worker row runs on the runtime's
 * pool and its reply is posted back to the main thread.
 */
#include <iterator>

#include "core/bridge.hpp"
#include "core/placement_commands.hpp"
#include "core/workflow_commands.hpp"
#include "core/desktop_commands.hpp"
#include "media/media_commands.hpp"
#include "notifications/notifications_commands.hpp"
#include "prism/prism_commands.hpp"
#include "productivity/productivity_commands.hpp"
#include "settings/settings_commands.hpp"
#include "system/system_commands.hpp"

namespace torvel {

namespace {

// Rows with this value hold up the event loop until their handler returns, and they run in the
// order the requests arrive. A handler that can block for long does not fit here.
constexpr CommandThread kMain = CommandThread::main;
// Worker calls may overlap, even two of the same command, and may finish in another order than
// they were sent.
constexpr CommandThread kWorker = CommandThread::worker;

// Every command the page can call, in one place and in the documented order.
// A command that is not listed here does not exist for the page.
const CommandRow kCommandRows[] = {
    {"load_settings", kMain, load_settings},
    {"save_settings", kMain, save_settings},
    {"position_window", kMain, position_window},
    {"resize_and_center", kMain, resize_and_center},
    {"resize_window", kMain, resize_window},
    {"set_click_through", kMain, set_click_through},
    {"get_scale_factor", kMain, get_scale_factor},
    {"is_foreground_fullscreen", kWorker, is_foreground_fullscreen},
    {"check_autostart_enabled", kMain, check_autostart_enabled},
    {"set_autostart_enabled", kMain, set_autostart_enabled},
    {"open_zentobrix_website", kMain, open_zentobrix_website},
    {"dispatch_workflow_action", kMain, dispatch_workflow_action},
    {"get_system_volume", kWorker, get_system_volume},
    {"set_system_volume", kWorker, set_system_volume},
    {"toggle_mute", kWorker, toggle_mute},
    {"list_audio_devices", kWorker, list_audio_devices},
    {"get_default_audio_device", kWorker, get_default_audio_device},
    {"list_audio_sessions", kWorker, list_audio_sessions},
    {"set_session_volume", kWorker, set_session_volume},
    {"set_session_mute", kWorker, set_session_mute},
    {"get_system_brightness", kWorker, get_system_brightness},
    {"set_system_brightness", kWorker, set_system_brightness},
    {"get_battery_info", kMain, get_battery_info},
    {"get_system_stats", kWorker, get_system_stats},
    {"get_foreground_app", kWorker, get_foreground_app},
    {"get_platform_capabilities", kMain, get_platform_capabilities},
    {"get_media_session", kWorker, get_media_session},
    {"get_media_timeline", kWorker, get_media_timeline},
    {"get_media_playback_info", kWorker, get_media_playback_info},
    {"media_play_pause", kWorker, media_play_pause},
    {"media_next", kWorker, media_next},
    {"media_previous", kWorker, media_previous},
    {"media_toggle_repeat", kWorker, media_toggle_repeat},
    {"media_toggle_shuffle", kWorker, media_toggle_shuffle},
    {"seek_media", kWorker, seek_media},
    {"pause_other_sessions", kWorker, pause_other_sessions},
    {"extract_accent_color", kWorker, extract_accent_color},
    {"check_notification_access", kWorker, check_notification_access},
    {"get_notifications", kWorker, get_notifications},
    {"dismiss_notification", kWorker, dismiss_notification},
    {"activate_notification", kWorker, activate_notification},
    {"activate_app_by_aumid", kWorker, activate_app_by_aumid},
    {"has_prism_api_key", kWorker, has_prism_api_key},
    {"save_prism_api_key", kWorker, save_prism_api_key},
    {"prism_chat", kWorker, prism_chat},
    {"validate_productivity_snapshot", kMain, validate_productivity_snapshot},
    {"export_productivity_backup", kMain, export_productivity_backup},
    {"import_productivity_backup", kMain, import_productivity_backup},
    // The desktop session: reaching TORVEL where no tray host shows its icon.
    {"tray_host_present", kMain, tray_host_present},
    {"list_monitors", kMain, list_monitors},
    {"quit_app", kMain, quit_app},
};

}  // namespace

// The span points into a static array, so Bridge can keep it for the whole run without copying the
// table.
std::span<const CommandRow> command_table() {
    // Both ends come from the array itself, so adding a row needs no count to be updated here.
    return {std::begin(kCommandRows), std::end(kCommandRows)};
}

}  // namespace torvel
