/*
 * Reads the facts about the foreground window and the primary monitor that a full-screen decision
 * needs, without making that decision. Both queries have three outcomes: an error when a system
 * call fails, an empty optional when there is no window or monitor, and the filled facts
 * otherwise. The window's style bits go through caption_from_style, which needs no window and can
 * be tested on its own.
 */
#include "platform/windows/fullscreen_win32.hpp"

#include <windows.h>
#include <shellscalingapi.h>

#include <array>
#include <string_view>

#include "platform/windows/win32_error.hpp"

namespace torvel::windows_platform {

namespace {

// Class names are read into this many UTF-16 units.
constexpr int kClassNameCapacity = 128;

// The desktop and the taskbars: covering the screen is their job.
constexpr std::array<std::wstring_view, 4> kShellClasses = {L"Progman", L"WorkerW", L"Shell_TrayWnd",
                                                            L"Shell_SecondaryTrayWnd"};

constexpr double kDefaultDpi = 96.0;

// The comparison is exact and case-sensitive. A window whose class name cannot be read counts as
// an ordinary window, not as a failure.
bool is_shell_window(HWND window) {
    std::array<wchar_t, kClassNameCapacity> name{};
    const int length = GetClassNameW(window, name.data(), kClassNameCapacity);
    if (length <= 0) return false;
    const std::wstring_view class_name(name.data(), static_cast<std::size_t>(length));
    for (std::wstring_view shell : kShellClasses) {
        if (class_name == shell) return true;
    }
    return false;
}

}  // namespace

WindowCaption caption_from_style(std::uint64_t style) {
    if (style == 0) return WindowCaption::unknown;
    // WS_CAPTION is two bits (border and dialog frame); a title bar needs both.
    const bool caption_bits_missing = (style & WS_CAPTION) != WS_CAPTION;
    // A pop-up counts as hidden even with both caption bits set: WS_POPUP | WS_CAPTION gives
    // hidden, while WS_CAPTION | WS_VISIBLE gives shown.
    const bool popup = (style & WS_POPUP) != 0;
    return caption_bits_missing || popup ? WindowCaption::hidden : WindowCaption::shown;
}

PlatformResult<std::optional<ForegroundWindow>> read_foreground_window() {
    HWND window = GetForegroundWindow();
    // Having no foreground window is a normal state, for example while activation moves between
    // windows, so it is a success without a value.
    if (window == nullptr) return std::optional<ForegroundWindow>{};
    ForegroundWindow facts;
    facts.is_shell = is_shell_window(window);
    RECT area{};
    if (!GetWindowRect(window, &area)) return last_error_failure<std::optional<ForegroundWindow>>();
    // Widening before the subtraction keeps the difference of two 32-bit coordinates from
    // overflowing.
    facts.width = static_cast<std::int64_t>(area.right) - area.left;
    facts.height = static_cast<std::int64_t>(area.bottom) - area.top;
    // WS_POPUP is the top bit of the 32-bit style, so the cast through uint32_t stops it from
    // being sign-extended into the upper half. A failed read returns 0, which becomes an unknown
    // caption instead of an error.
    facts.caption = caption_from_style(static_cast<std::uint64_t>(static_cast<std::uint32_t>(GetWindowLongPtrW(window, GWL_STYLE))));
    return std::optional<ForegroundWindow>(facts);
}

PlatformResult<std::optional<MonitorInfo>> read_primary_monitor() {
    HMONITOR monitor = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    if (monitor == nullptr) return std::optional<MonitorInfo>{};
    MONITORINFO info{};
    // GetMonitorInfoW rejects the structure unless its size is filled in first.
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info)) return last_error_failure<std::optional<MonitorInfo>>();
    UINT dpi_x = 0;
    UINT dpi_y = 0;
    if (const HRESULT hr = GetDpiForMonitor(monitor, MDT_EFFECTIVE_DPI, &dpi_x, &dpi_y); FAILED(hr)) {
        return hresult_failure<std::optional<MonitorInfo>>(hr);
    }
    MonitorInfo result;
    result.width = static_cast<std::int64_t>(info.rcMonitor.right) - info.rcMonitor.left;
    result.height = static_cast<std::int64_t>(info.rcMonitor.bottom) - info.rcMonitor.top;
    // 144 DPI gives a scale of 1.5, and 96 gives 1.0.
    result.scale = dpi_x > 0 ? static_cast<double>(dpi_x) / kDefaultDpi : 1.0;
    return std::optional<MonitorInfo>(result);
}

}  // namespace torvel::windows_platform
