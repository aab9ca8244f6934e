#pragma once

#include <pulse/introspect.h>

#include <memory>

#include "platform/audio_port.hpp"

namespace torvel::linux_platform {

// Output devices, master volume and per-application streams through the
// PulseAudio client library (which PipeWire serves as well). Each command
// opens its own connection and closes it when the last object it handed out
// is gone.
[[nodiscard]] std::shared_ptr<AudioPort> make_linux_audio_port();

// Whether a sink is an output the user can pick: not the stand-in the server
// makes when there is no real output ("Dummy Output"), and not a device whose
// connector has nothing plugged in (its active port unavailable).
[[nodiscard]] bool is_pickable_output(const pa_sink_info& sink);

}  // namespace torvel::linux_platform
