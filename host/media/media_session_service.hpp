#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "media/media_records.hpp"
#include "platform/media_port.hpp"

namespace torvel {

struct Platform;

// The media session service: every command obtains the platform's session
// manager anew, reads or asks what it needs, and keeps nothing afterwards.
// Errors are the user-facing texts.
template <typename T>
using MediaResult = std::expected<T, std::string>;

[[nodiscard]] MediaResult<std::shared_ptr<MediaSessionManager>> obtain_session_manager(const Platform& platform);
// Fails with "No active media session: {error}" when there is none.
[[nodiscard]] MediaResult<std::shared_ptr<MediaSession>> obtain_current_session(const Platform& platform);

// Null (nullopt) when there is no current session.
[[nodiscard]] MediaResult<std::optional<MediaSessionInfo>> read_media_session(const Platform& platform);
[[nodiscard]] MediaResult<MediaTimeline> read_media_timeline(const Platform& platform);
[[nodiscard]] MediaResult<MediaPlaybackInfo> read_media_playback_info(const Platform& platform);

[[nodiscard]] MediaResult<bool> toggle_play_pause(const Platform& platform);
[[nodiscard]] MediaResult<bool> skip_next(const Platform& platform);
[[nodiscard]] MediaResult<bool> skip_previous(const Platform& platform);
[[nodiscard]] MediaResult<bool> toggle_repeat(const Platform& platform);
[[nodiscard]] MediaResult<bool> toggle_shuffle(const Platform& platform);
[[nodiscard]] MediaResult<bool> seek(const Platform& platform, std::uint64_t position_ms);
[[nodiscard]] MediaResult<void> pause_sessions_except_current(const Platform& platform);

}  // namespace torvel
