#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvel::linux_platform {

// How the overlay window reaches the screen.
enum class WindowSystem {
    // An X11 window: on an X11 session, or through XWayland where the
    // Wayland compositor offers no layer-shell (GNOME).
    x11,
    // A layer-shell surface on the overlay layer of a Wayland compositor
    // (wlroots compositors, KDE Plasma, COSMIC).
    layer_shell,
};

// What the session offers, as far as the choice goes.
struct SessionFacts {
    // TORVEL_WINDOW_SYSTEM as given; absent when unset or empty.
    std::optional<std::string> forced;
    // A Wayland compositor answered on $WAYLAND_DISPLAY.
    bool wayland = false;
    bool layer_shell = false;
};

struct WindowSystemChoice {
    WindowSystem system = WindowSystem::x11;
    // One sentence for the start-up log: which path and why.
    std::string reason;
};

// The rule: a forced value ("wayland" or "x11") wins; otherwise a Wayland
// session with layer-shell gets the layer surface and everything else X11.
// An unknown forced value is named in the reason and the rule goes on as
// if it were not set.
[[nodiscard]] WindowSystemChoice decide_window_system(const SessionFacts& facts);

// Reads the environment and asks the Wayland compositor (if any) what it
// offers, decides, logs the one line and tells GDK which backend to open.
// Call once, before GTK starts.
void choose_window_system();

// The choice made by choose_window_system(); X11 before it runs.
[[nodiscard]] WindowSystem chosen_window_system();

// Whether $WAYLAND_DISPLAY names a compositor that answers, checked once.
[[nodiscard]] bool in_wayland_session();

}  // namespace torvel::linux_platform
