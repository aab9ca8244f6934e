#pragma once

#include <memory>

#include "platform/audio_port.hpp"

namespace torvel::linux_platform {

// Output devices, master volume and per-application streams through the
// PulseAudio client library (which PipeWire serves as well). Each command
// opens its own connection and closes it when the last object it handed out
// is gone.
[[nodiscard]] std::shared_ptr<AudioPort> make_linux_audio_port();

}  // namespace torvel::linux_platform
