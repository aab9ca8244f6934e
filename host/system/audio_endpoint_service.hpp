#pragma once

#include <cstdint>
#include <vector>

#include "system/system_records.hpp"

namespace torvel {
class AudioPort;
}

namespace torvel::system {

// The master volume, mute and output devices of the default output device.
// Every call opens the objects it needs through the port and drops them
// before it answers; a null port is a platform without audio.
[[nodiscard]] ServiceResult<VolumeState> get_system_volume(AudioPort* port);
[[nodiscard]] ServiceResult<void> set_system_volume(AudioPort* port, std::uint32_t level);
[[nodiscard]] ServiceResult<bool> toggle_mute(AudioPort* port);
[[nodiscard]] ServiceResult<std::vector<AudioDeviceRecord>> list_audio_devices(AudioPort* port);
[[nodiscard]] ServiceResult<AudioDeviceRecord> get_default_audio_device(AudioPort* port);

}  // namespace torvel::system
