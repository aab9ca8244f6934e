#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform_error.hpp"

namespace torvel::linux_platform {

// The EWMH window type of a window, as far as the desktop shell cares.
enum class X11WindowType { normal, desktop, dock, other };

// Facts about the X11 window that has focus, read through the window
// manager's EWMH properties. Sizes and positions are X pixels (physical).
struct X11ActiveWindow {
    std::uint32_t id = 0;
    std::string title;                  // _NET_WM_NAME, else WM_NAME; may be empty
    std::string instance_name;          // WM_CLASS instance part; may be empty
    std::string class_name;             // WM_CLASS class part; may be empty
    std::optional<std::uint32_t> pid;   // _NET_WM_PID, when the client set it
    X11WindowType type = X11WindowType::normal;
    // Outer geometry, including the frame the window manager drew around it.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool fullscreen = false;            // _NET_WM_STATE_FULLSCREEN
    bool maximized = false;             // both _NET_WM_STATE_MAXIMIZED_VERT and _HORZ
    bool decorations_off = false;       // _MOTIF_WM_HINTS asks for no decorations
};

// Reads the active window of the default X display ($DISPLAY), through one
// connection kept for the process (opened again after it breaks); safe to
// call from any thread. Absent when the window manager reports no active
// window; fails when the display cannot be reached or the window cannot be
// read.
[[nodiscard]] PlatformResult<std::optional<X11ActiveWindow>> query_active_window();

}  // namespace torvel::linux_platform
