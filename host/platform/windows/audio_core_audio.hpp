#pragma once

#include <memory>

#include "platform/audio_port.hpp"

namespace torvel::windows_platform {

// Output devices, master volume and application sessions through Core
// Audio. Each command joins the multithreaded apartment and creates its own
// device enumerator; every interface is released with the object that holds it.
[[nodiscard]] std::shared_ptr<AudioPort> make_windows_audio_port();

}  // namespace torvel::windows_platform
