#pragma once

#include <optional>

#include "platform/window_port.hpp"

namespace torvel::windows_platform {

// What the full-screen test reads from User32, for the Windows window port:
// the foreground window's class (the desktop and the taskbars are the shell),
// its outer size and whether its style shows a caption, and the primary
// monitor's full area (the monitor holding the point 0,0) with its scale.
// Sizes are physical pixels as long as the process is per-monitor DPI aware.
[[nodiscard]] PlatformResult<std::optional<ForegroundWindow>> read_foreground_window();
[[nodiscard]] PlatformResult<std::optional<MonitorInfo>> read_primary_monitor();

// The caption as a window style shows it: hidden when neither caption bit
// is set or the window is a pop-up; unknown for a style of 0 (unreadable).
[[nodiscard]] WindowCaption caption_from_style(std::uint64_t style);

}  // namespace torvel::windows_platform
