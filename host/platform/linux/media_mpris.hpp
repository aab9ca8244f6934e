#pragma once

#include <memory>

#include "platform/media_port.hpp"

namespace torvel::linux_platform {

// The media transport controls of a Linux desktop: MPRIS players on the
// session bus. The current session is the player that most recently started
// playing, else the one most recently paused, else the first one found.
// Track artwork is named by the player's mpris:artUrl.
[[nodiscard]] std::shared_ptr<MediaPort> make_linux_media_port();

}  // namespace torvel::linux_platform
