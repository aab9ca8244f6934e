#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/pending_operation.hpp"
#include "platform/platform_error.hpp"

namespace torvel {

// The platform's playback status values.
enum class PlaybackStatus : std::uint8_t { closed = 0, opened = 1, changing = 2, stopped = 3, playing = 4, paused = 5 };

// The platform's auto-repeat values.
enum class AutoRepeatMode : std::uint8_t { none = 0, track = 1, list = 2 };

// A place in a track, in 100-nanosecond ticks as the platform reports it.
using MediaTicks = std::int64_t;

// The thumbnail of a track: what the album art port opens to read its bytes
// (a file, data or web address on Linux; a simulated key in the sim).
struct ThumbnailReference {
    std::string uri;
};

struct MediaControlsState {
    // Changing the playback position is enabled.
    PlatformResult<bool> playback_position_enabled = false;
};

// Each read of the session's playback information may fail on its own.
struct MediaPlaybackState {
    PlatformResult<PlaybackStatus> status = PlaybackStatus::closed;
    // An absent value means the application does not report one.
    PlatformResult<std::optional<AutoRepeatMode>> auto_repeat_mode = std::nullopt;
    PlatformResult<std::optional<bool>> shuffle_active = std::nullopt;
    PlatformResult<MediaControlsState> controls = MediaControlsState{};
};

struct MediaTimelineState {
    PlatformResult<MediaTicks> position = MediaTicks{0};
    PlatformResult<MediaTicks> end_time = MediaTicks{0};
};

struct MediaProperties {
    PlatformResult<std::string> title = std::string{};
    PlatformResult<std::string> artist = std::string{};
    PlatformResult<std::string> album_title = std::string{};
    // No reference when the track has no artwork.
    PlatformResult<std::optional<ThumbnailReference>> thumbnail = std::nullopt;
};

// One media application that reports to the platform's transport controls.
// Every transport request is started here and completes with the boolean the
// application answers (false when it declines).
class MediaSession {
public:
    virtual ~MediaSession() = default;

    // Two sessions are the same player exactly when their identities match.
    [[nodiscard]] virtual std::string identity() const = 0;
    // The id of the application behind the session (an executable path or
    // application id on some platforms, a desktop entry name on Linux).
    [[nodiscard]] virtual PlatformResult<std::string> source_app_id() = 0;
    [[nodiscard]] virtual PlatformResult<MediaPlaybackState> playback_info() = 0;
    [[nodiscard]] virtual PlatformResult<MediaTimelineState> timeline_properties() = 0;
    [[nodiscard]] virtual PlatformResult<Pending<MediaProperties>> request_media_properties() = 0;

    [[nodiscard]] virtual PlatformResult<Pending<bool>> request_toggle_play_pause() = 0;
    [[nodiscard]] virtual PlatformResult<Pending<bool>> request_skip_next() = 0;
    [[nodiscard]] virtual PlatformResult<Pending<bool>> request_skip_previous() = 0;
    [[nodiscard]] virtual PlatformResult<Pending<bool>> request_auto_repeat_mode(AutoRepeatMode mode) = 0;
    [[nodiscard]] virtual PlatformResult<Pending<bool>> request_shuffle_active(bool active) = 0;
    [[nodiscard]] virtual PlatformResult<Pending<bool>> request_playback_position(MediaTicks position) = 0;
    [[nodiscard]] virtual PlatformResult<Pending<bool>> request_pause() = 0;
};

// The sessions known when the manager was obtained, by index.
class MediaSessionList {
public:
    virtual ~MediaSessionList() = default;
    [[nodiscard]] virtual PlatformResult<std::size_t> size() = 0;
    // A slot may hold no session (null).
    [[nodiscard]] virtual PlatformResult<std::shared_ptr<MediaSession>> at(std::size_t index) = 0;
};

class MediaSessionManager {
public:
    virtual ~MediaSessionManager() = default;
    // The session the platform considers current; null when there is none.
    [[nodiscard]] virtual PlatformResult<std::shared_ptr<MediaSession>> current_session() = 0;
    [[nodiscard]] virtual PlatformResult<std::shared_ptr<MediaSessionList>> sessions() = 0;
};

// The media transport controls of the platform. Every command requests the
// manager anew; nothing is cached by the services between commands.
class MediaPort {
public:
    virtual ~MediaPort() = default;
    [[nodiscard]] virtual PlatformResult<Pending<std::shared_ptr<MediaSessionManager>>> request_session_manager() = 0;
};

}  // namespace torvel
