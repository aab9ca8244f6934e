#pragma once

#include <string_view>

#include "platform/window_port.hpp"

namespace torvel {

// The settings' words for the monitor choice ("primary", "pointer", "named").
inline constexpr std::string_view kDisplayPrimary = "primary";
inline constexpr std::string_view kDisplayPointer = "pointer";
inline constexpr std::string_view kDisplayNamed = "named";

// The choice the settings describe. Anything unknown, and "named" without a
// name, is the primary monitor, so a file from a later version still loads.
[[nodiscard]] DisplayChoice display_choice_from_settings(std::string_view display, std::string_view name);

// Hands the choice to the window; a change of monitor then moves the pill.
void apply_display_choice(WindowPort* window, const DisplayChoice& choice);

// From now on the window is centred again at the top of its monitor whenever
// that monitor changes (hot-plugging, a new resolution, another choice).
void follow_display_changes(WindowPort* window);

}  // namespace torvel
