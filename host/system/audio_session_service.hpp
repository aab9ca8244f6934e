#pragma once

#include <cstdint>
#include <vector>

#include "system/system_records.hpp"

namespace torvel {
class AudioPort;
}

namespace torvel::system {

// The per-application mixer: the sessions on the default output device.
[[nodiscard]] ServiceResult<std::vector<AudioSessionRecord>> list_audio_sessions(AudioPort* port);
// Changes only the first session of `process_id` the walk meets.
[[nodiscard]] ServiceResult<void> set_session_volume(AudioPort* port, std::uint32_t process_id, float level);
[[nodiscard]] ServiceResult<void> set_session_mute(AudioPort* port, std::uint32_t process_id, bool muted);

}  // namespace torvel::system
