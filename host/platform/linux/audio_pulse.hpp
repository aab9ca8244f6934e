#pragma once

#include <pulse/introspect.h>

#include <memory>

#include "platform/audio_port.hpp"

namespace torvel::linux_platform {

// Output devices, master volume and per-application streams through the
// PulseAudio client library (which PipeWire serves as well). The port keeps
// one connection for all its commands and opens a new one when the server
// has dropped it (a restart, or the server ending the client).
[[nodiscard]] std::shared_ptr<AudioPort> make_linux_audio_port();

// Whether a sink is an output the user can pick: not the stand-in the server
// makes when there is no real output ("Dummy Output"), and not a device whose
// connector has nothing plugged in (its active port unavailable).
[[nodiscard]] bool is_pickable_output(const pa_sink_info& sink);

}  // namespace torvel::linux_platform
