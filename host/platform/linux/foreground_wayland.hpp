#pragma once

#include <memory>

#include "platform/foreground_port.hpp"

namespace torvel::linux_platform {

// The foreground window of the session: in a Wayland session whose
// compositor lists its toplevels, the activated one (title and app id; the
// compositor tells no process); otherwise the X11 active window.
[[nodiscard]] std::shared_ptr<ForegroundPort> make_session_foreground_port();

}  // namespace torvel::linux_platform
