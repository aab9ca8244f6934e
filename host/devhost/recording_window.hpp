#pragma once

#include <memory>

#include "platform/window_port.hpp"

namespace torvel::devhost {

// The window port of the dev host on the Linux platform: there is no overlay
// window, so it records the last size, position and pointer pass-through it
// was given (on a 1920 × 1080 monitor at scale 1) and reports no foreground
// window. It is the simulated window on a fault list of its own, which
// nothing scripts.
[[nodiscard]] std::shared_ptr<WindowPort> make_recording_window();

}  // namespace torvel::devhost
