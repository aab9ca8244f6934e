/*
 * Reads and controls the media sessions of the platform. Each public operation asks for the
 * session manager afresh and keeps nothing between calls. It then either copies values out of a
 * session or starts a request and waits for the application's answer. The first step that fails
 * ends the operation, and its error travels up as finished text, so callers pass it on without
 * adding a prefix. Operations on the current session get it from obtain_current_session;
 * read_media_session and pause_sessions_except_current go to the manager themselves, one because a
 * missing session is no error there, the other because it also needs the session list.
 */
#include "media/media_session_service.hpp"

#include "core/unicode_text.hpp"
#include "core/wait_for_operation.hpp"
#include "platform/platform.hpp"

namespace torvel {

namespace {

constexpr std::string_view kOperationTimeout = "Timeout waiting for operation";

// What a missing facility or an absent current session reads as in the texts.
const PlatformError kNoMediaFacility{0x80004001, "Media sessions are not available on this platform"};
// Code 0, because the platform call itself succeeds in this case and merely answers an empty
// pointer.
const PlatformError kNoCurrentSession{0, "There is no current media session"};

// The prefix must bring its own colon and space, as in "Failed to seek: ", since nothing is put
// between it and the description.
std::unexpected<std::string> failure(std::string_view prefix, const PlatformError& error) {
    return std::unexpected(std::string(prefix) + error.describe());
}

// Starts a transport request on the current session and waits for the
// application's answer.
template <typename Start>
MediaResult<bool> run_transport(MediaSession& session, std::string_view start_failure, Start&& start) {
    // Two kinds of failure leave here: a request that does not start gets the caller's prefix,
    // while one that fails during the wait keeps the text of the wait. A false value is neither;
    // it means that the application declined.
    auto pending = start(session);
    if (!pending) {
        return failure(start_failure, pending.error());
    }
    return wait_for_operation(*pending, kOperationTimeout);
}

template <typename Start>
MediaResult<bool> transport_on_current(const Platform& platform, std::string_view start_failure, Start&& start) {
    auto session = obtain_current_session(platform);
    if (!session) {
        return std::unexpected(session.error());
    }
    // The first star opens the result and the second the shared pointer. The local session keeps
    // the object alive until the wait is over.
    return run_transport(**session, start_failure, std::forward<Start>(start));
}

// Success only means that the state as a whole was read. Its fields carry errors of their own, so
// each caller checks those it needs, and an unreadable field does not disturb operations that
// ignore it.
MediaResult<MediaPlaybackState> read_playback_state(MediaSession& session) {
    auto state = session.playback_info();
    if (!state) {
        return failure("Failed to get playback info: ", state.error());
    }
    return std::move(*state);
}

}  // namespace

MediaResult<std::shared_ptr<MediaSessionManager>> obtain_session_manager(const Platform& platform) {
    // A platform without media support has a null pointer here and gets the same prefix as a
    // failed request.
    if (!platform.media) {
        return failure("Failed to request session manager: ", kNoMediaFacility);
    }
    auto pending = platform.media->request_session_manager();
    if (!pending) {
        return failure("Failed to request session manager: ", pending.error());
    }
    return wait_for_operation(*pending, "Timeout waiting for session manager");
}

MediaResult<std::shared_ptr<MediaSession>> obtain_current_session(const Platform& platform) {
    auto manager = obtain_session_manager(platform);
    if (!manager) {
        return std::unexpected(manager.error());
    }
    auto session = (*manager)->current_session();
    if (!session) {
        return failure("No active media session: ", session.error());
    }
    // The call can succeed and still hand back an empty pointer. Turning that into an error here
    // means that a returned session is never null, which is why callers use it without a check.
    if (!*session) {
        return failure("No active media session: ", kNoCurrentSession);
    }
    return std::move(*session);
}

// Has three outcomes: an error, an empty optional when there is no current session, and a filled
// record.
MediaResult<std::optional<MediaSessionInfo>> read_media_session(const Platform& platform) {
    auto manager = obtain_session_manager(platform);
    if (!manager) {
        return std::unexpected(manager.error());
    }
    auto current = (*manager)->current_session();
    // A failed lookup counts as no session here, whereas obtain_current_session reports it as an
    // error.
    if (!current || !*current) {
        return std::optional<MediaSessionInfo>{};
    }
    // The reference stays valid because current owns the session until the function returns.
    MediaSession& session = **current;

    auto state = read_playback_state(session);
    if (!state) {
        return std::unexpected(state.error());
    }
    // The playing state is a required part of the record, so an unreadable status fails the whole
    // read, unlike the texts below.
    if (!state->status) {
        return failure("Failed to get playback status: ", state->status.error());
    }

    auto pending = session.request_media_properties();
    if (!pending) {
        return failure("Failed to request media properties: ", pending.error());
    }
    auto properties = wait_for_operation(*pending, "Timeout waiting for media properties");
    if (!properties) {
        return std::unexpected(properties.error());
    }

    MediaSessionInfo info;
    info.title = properties->title ? repair_utf8(*properties->title) : std::string{};
    info.artist = properties->artist ? repair_utf8(*properties->artist) : std::string{};
    // An empty album is left unset, so it becomes null in the JSON, while an empty title or artist
    // stays an empty text.
    if (properties->album_title && !properties->album_title->empty()) {
        info.album = repair_utf8(*properties->album_title);
    }
    if (auto app_id = session.source_app_id()) {
        // The name is cut out of the id first and repaired afterwards, so the cut works on the
        // text as the platform gave it.
        info.app_name = repair_utf8(app_name_from_id(*app_id));
    }
    info.is_playing = *state->status == PlaybackStatus::playing;
    return std::optional<MediaSessionInfo>{std::move(info)};
}

MediaResult<MediaTimeline> read_media_timeline(const Platform& platform) {
    auto session = obtain_current_session(platform);
    if (!session) {
        return std::unexpected(session.error());
    }
    auto timeline = (*session)->timeline_properties();
    if (!timeline) {
        return failure("Failed to get timeline properties: ", timeline.error());
    }
    // Position, end time and seek support are all required. If one cannot be read the operation
    // fails, so a 0 in the answer never stands for a failed read.
    if (!timeline->position) {
        return failure("Failed to get position: ", timeline->position.error());
    }
    if (!timeline->end_time) {
        return failure("Failed to get duration: ", timeline->end_time.error());
    }
    auto state = read_playback_state(**session);
    if (!state) {
        return std::unexpected(state.error());
    }
    if (!state->controls) {
        return failure("Failed to get controls: ", state->controls.error());
    }
    if (!state->controls->playback_position_enabled) {
        return failure("Failed to check seek support: ", state->controls->playback_position_enabled.error());
    }
    return MediaTimeline{
        .position_ms = ticks_to_ms(*timeline->position),
        .duration_ms = ticks_to_ms(*timeline->end_time),
        .can_seek = *state->controls->playback_position_enabled,
    };
}

MediaResult<MediaPlaybackInfo> read_media_playback_info(const Platform& platform) {
    auto session = obtain_current_session(platform);
    if (!session) {
        return std::unexpected(session.error());
    }
    auto state = read_playback_state(**session);
    if (!state) {
        return std::unexpected(state.error());
    }
    MediaPlaybackInfo info;
    // There are two layers: the outer one tells whether the value could be read, the inner one
    // whether the player reports a mode. An unreadable mode keeps the default "none", and
    // repeat_mode_text gives the same for an absent one.
    if (state->auto_repeat_mode) {
        info.repeat_mode = std::string(repeat_mode_text(*state->auto_repeat_mode));
    }
    // Both layers must hold a value before the double star below may open them; otherwise shuffle
    // stays false.
    if (state->shuffle_active && *state->shuffle_active) {
        info.is_shuffle = **state->shuffle_active;
    }
    return info;
}

// The application itself does the switching, so no playback state is read first, unlike for repeat
// and shuffle.
MediaResult<bool> toggle_play_pause(const Platform& platform) {
    return transport_on_current(platform, "Failed to toggle play/pause: ",
                                [](MediaSession& session) { return session.request_toggle_play_pause(); });
}

MediaResult<bool> skip_next(const Platform& platform) {
    return transport_on_current(platform, "Failed to skip next: ",
                                [](MediaSession& session) { return session.request_skip_next(); });
}

MediaResult<bool> skip_previous(const Platform& platform) {
    return transport_on_current(platform, "Failed to skip previous: ",
                                [](MediaSession& session) { return session.request_skip_previous(); });
}

MediaResult<bool> toggle_repeat(const Platform& platform) {
    auto session = obtain_current_session(platform);
    if (!session) {
        return std::unexpected(session.error());
    }
    auto state = read_playback_state(**session);
    if (!state) {
        return std::unexpected(state.error());
    }
    // Stays empty if the mode is unreadable or absent, and next_repeat_mode then picks list. A
    // player on track, for example, is asked for none.
    std::optional<AutoRepeatMode> current;
    if (state->auto_repeat_mode) {
        current = *state->auto_repeat_mode;
    }
    const AutoRepeatMode next = next_repeat_mode(current);
    return run_transport(**session, "Failed to change repeat mode: ",
                         [next](MediaSession& target) { return target.request_auto_repeat_mode(next); });
}

MediaResult<bool> toggle_shuffle(const Platform& platform) {
    auto session = obtain_current_session(platform);
    if (!session) {
        return std::unexpected(session.error());
    }
    auto state = read_playback_state(**session);
    if (!state) {
        return std::unexpected(state.error());
    }
    // With no known value the request turns shuffle on; a known value is inverted.
    bool next = true;
    if (state->shuffle_active && *state->shuffle_active) {
        next = !**state->shuffle_active;
    }
    return run_transport(**session, "Failed to toggle shuffle: ",
                         [next](MediaSession& target) { return target.request_shuffle_active(next); });
}

MediaResult<bool> seek(const Platform& platform, std::uint64_t position_ms) {
    auto session = obtain_current_session(platform);
    if (!session) {
        return std::unexpected(session.error());
    }
    // The session is looked up first, so without one even a position that is too large gets the
    // session error. The limit also has to be checked before the multiplication below, which could
    // otherwise overflow.
    if (position_ms > kMaxSeekPositionMs) {
        return std::unexpected(std::string("Playback position is too large"));
    }
    // At the limit this gives 922337203685477 * 10000 = 9223372036854770000, which still fits the
    // signed type.
    const auto ticks = static_cast<MediaTicks>(position_ms) * kTicksPerMillisecond;
    return run_transport(**session, "Failed to seek: ",
                         [ticks](MediaSession& target) { return target.request_playback_position(ticks); });
}

MediaResult<void> pause_sessions_except_current(const Platform& platform) {
    auto manager = obtain_session_manager(platform);
    if (!manager) {
        return std::unexpected(manager.error());
    }
    auto current = (*manager)->current_session();
    if (!current) {
        return failure("No active media session: ", current.error());
    }
    if (!*current) {
        return failure("No active media session: ", kNoCurrentSession);
    }
    // Sessions are matched by this identity and not by pointer, so the current one is recognised
    // even if the list hands out another object for it.
    const std::string current_identity = (*current)->identity();

    auto sessions = (*manager)->sessions();
    if (!sessions) {
        return failure("Failed to get sessions: ", sessions.error());
    }
    if (!*sessions) {
        return failure("Failed to get sessions: ", PlatformError{0x80004003, "The platform answered no session list"});
    }
    // The size is read once, before the loop. An entry that cannot be fetched later ends the
    // operation with an error.
    auto count = (*sessions)->size();
    if (!count) {
        return failure("Failed to get session count: ", count.error());
    }
    for (std::size_t index = 0; index < *count; ++index) {
        auto session = (*sessions)->at(index);
        if (!session) {
            return failure("Failed to get session: ", session.error());
        }
        if (!*session) {
            return failure("Failed to get session: ", PlatformError{0x80004003, "The slot holds no session"});
        }
        // Skipped before its state is read, so an unreadable state of the current session cannot
        // fail the operation.
        if ((*session)->identity() == current_identity) {
            continue;
        }
        auto state = read_playback_state(**session);
        if (!state) {
            return std::unexpected(state.error());
        }
        if (!state->status) {
            return failure("Failed to get playback status: ", state->status.error());
        }
        // Sessions that are not playing get no request, and so cost no wait.
        if (*state->status != PlaybackStatus::playing) {
            continue;
        }
        auto paused = run_transport(**session, "Failed to pause session: ",
                                    [](MediaSession& target) { return target.request_pause(); });
        // Only an error stops the loop; an application that declines to pause is passed over.
        // Sessions paused before the error stay paused.
        if (!paused) {
            return std::unexpected(paused.error());
        }
    }
    return {};
}

}  // namespace torvel
