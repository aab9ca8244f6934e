#pragma once

#include <audiopolicy.h>

#include <memory>

#include "platform/audio_port.hpp"
#include "platform/windows/com_object.hpp"

namespace torvel::windows_platform {

// The session side of Core Audio for one device: its session manager and
// what it enumerates. Used by the endpoint side once the manager is activated.
[[nodiscard]] std::unique_ptr<AudioSessionManager> wrap_session_manager(ComRef<IAudioSessionManager2> manager);

}  // namespace torvel::windows_platform
