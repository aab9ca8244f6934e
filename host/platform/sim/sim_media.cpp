/*
 * Plays the part of a system media service over a list of players held in SimMedia. A request for
 * the session manager takes a snapshot of player ids; the manager and its list hand out sessions
 * that keep only an id and look the player up again on each call. Reads work on a copy of the
 * player, and transport requests change the stored one under the SimMedia mutex. Nearly every step
 * first asks the world's faults for a scripted error. Scenario JSON is merged into the same
 * players, so open sessions see the changes.
 */
#include "platform/sim/sim_media.hpp"

namespace torvel::sim {

namespace {

const PlatformError kPlayerGone{0x80070490, "The media player has gone away"};
const PlatformError kUnreadable{0x80004005, "The application id cannot be read"};

// The port counts time in 100 ns ticks while players store milliseconds, so 1500 ms is reported as
// 15,000,000 ticks.
constexpr std::int64_t kTicksPerMs = 10000;

// Player "a" with track 2 gives "sim-art:a/2". SimMedia::artwork() builds the same text to find
// the bytes, so both sides must keep using this function.
std::string art_uri(std::string_view player, std::size_t track) {
    return "sim-art:" + std::string(player) + "/" + std::to_string(track);
}

// Gives null for an empty playlist or an index past its end, which callers report as empty texts
// and zero duration. The pointer leads into the given player, so it must not outlive that copy.
const SimTrack* current_track(const SimPlayer& player) {
    if (player.track < player.playlist.size()) {
        return &player.playlist[player.track];
    }
    return nullptr;
}

// Holds no player state, so two sessions with the same id behave alike and a removed player shows
// up as kPlayerGone on the next call. The SimMedia must outlive every session, since only a
// reference is kept.
class SimMediaSession final : public MediaSession {
public:
    SimMediaSession(SimMedia& media, std::string id) : m_media(media), m_id(std::move(id)) {}

    std::string identity() const override { return m_id; }

    PlatformResult<std::string> source_app_id() override {
        if (auto error = faults().check("media.app_id")) return std::unexpected(*error);
        auto player = m_media.player(m_id);
        if (!player) return std::unexpected(kPlayerGone);
        if (!player->app_id) return std::unexpected(kUnreadable);
        return *player->app_id;
    }

    PlatformResult<MediaPlaybackState> playback_info() override {
        if (auto error = faults().check("media.playback_info")) return std::unexpected(*error);
        auto player = m_media.player(m_id);
        if (!player) return std::unexpected(kPlayerGone);
        MediaPlaybackState state;
        // Each field has its own fault step, so one field can carry an error while the call as a
        // whole succeeds.
        state.status = read(player->status, "media.playback_status");
        state.auto_repeat_mode = read(player->repeat, "media.auto_repeat_mode");
        state.shuffle_active = read(player->shuffle, "media.shuffle_active");
        // A fault here replaces the whole controls value; a fault on "media.seek_support" spoils
        // only the seek flag inside it.
        if (auto error = faults().check("media.controls")) {
            state.controls = std::unexpected(*error);
        } else {
            state.controls = MediaControlsState{read(player->can_seek, "media.seek_support")};
        }
        return state;
    }

    PlatformResult<MediaTimelineState> timeline_properties() override {
        if (auto error = faults().check("media.timeline")) return std::unexpected(*error);
        auto player = m_media.player(m_id);
        if (!player) return std::unexpected(kPlayerGone);
        const SimTrack* track = current_track(*player);
        // With no current track the end time is zero, while the stored position is still reported.
        const std::int64_t duration = track ? track->duration_ms : 0;
        MediaTimelineState timeline;
        timeline.position = read(player->position_ms * kTicksPerMs, "media.position");
        timeline.end_time = read(duration * kTicksPerMs, "media.end_time");
        return timeline;
    }

    PlatformResult<Pending<MediaProperties>> request_media_properties() override {
        if (auto error = faults().check("media.media_properties")) return std::unexpected(*error);
        // The callback captures the SimMedia pointer and a copy of the id instead of this, so it
        // does not depend on the session still existing when it runs. The player is looked up
        // inside it, so the result shows the state at that moment.
        return make_sim_operation<MediaProperties>(
            faults(), m_media.operations(), "media.media_properties",
            [media = &m_media, id = m_id]() -> PlatformResult<MediaProperties> {
                // The member read() would need this, which the callback does not capture, so the
                // same fault check is repeated here for a value of any type.
                auto read = [media](auto value, std::string_view step) -> PlatformResult<decltype(value)> {
                    if (auto error = media->world().faults.check(step)) return std::unexpected(*error);
                    return value;
                };
                auto player = media->player(id);
                if (!player) return std::unexpected(kPlayerGone);
                const SimTrack* track = current_track(*player);
                MediaProperties properties;
                properties.title = read(track ? track->title : std::string{}, "media.title");
                properties.artist = read(track ? track->artist : std::string{}, "media.artist");
                properties.album_title = read(track ? track->album : std::string{}, "media.album_title");
                std::optional<ThumbnailReference> thumbnail;
                if (track && track->art) {
                    // Only a reference is given out; the bytes are fetched later through
                    // SimMedia::artwork(). A track without artwork yields an empty optional, which
                    // is a valid value and not an error.
                    thumbnail = ThumbnailReference{art_uri(id, player->track)};
                }
                properties.thumbnail = read(thumbnail, "media.thumbnail");
                return properties;
            });
    }

    PlatformResult<Pending<bool>> request_toggle_play_pause() override {
        return transport("media.play_pause", [](SimPlayer& player) {
            // Any status other than playing turns into playing, so a stopped or closed player
            // starts as well.
            player.status =
                player.status == PlaybackStatus::playing ? PlaybackStatus::paused : PlaybackStatus::playing;
        });
    }

    PlatformResult<Pending<bool>> request_skip_next() override {
        return transport("media.next", [](SimPlayer& player) {
            if (!player.playlist.empty()) {
                // Wraps at the end: in a playlist of 3, track 2 moves to (2 + 1) % 3 = 0. The
                // emptiness test guards against a modulo by zero.
                player.track = (player.track + 1) % player.playlist.size();
            }
            player.position_ms = 0;
        });
    }

    PlatformResult<Pending<bool>> request_skip_previous() override {
        return transport("media.previous", [](SimPlayer& player) {
            if (!player.playlist.empty()) {
                // The size is added before 1 is taken away because the index is unsigned and 0 - 1
                // would wrap to a huge number. In a playlist of 3, track 0 moves to (0 + 3 - 1) %
                // 3 = 2.
                player.track = (player.track + player.playlist.size() - 1) % player.playlist.size();
            }
            player.position_ms = 0;
        });
    }

    PlatformResult<Pending<bool>> request_auto_repeat_mode(AutoRepeatMode mode) override {
        return transport("media.repeat", [mode](SimPlayer& player) { player.repeat = mode; });
    }

    PlatformResult<Pending<bool>> request_shuffle_active(bool active) override {
        return transport("media.shuffle", [active](SimPlayer& player) { player.shuffle = active; });
    }

    PlatformResult<Pending<bool>> request_playback_position(MediaTicks position) override {
        // Integer division drops the part below a millisecond: 15,009,999 ticks are stored as 1500
        // ms.
        return transport("media.seek", [position](SimPlayer& player) { player.position_ms = position / kTicksPerMs; });
    }

    PlatformResult<Pending<bool>> request_pause() override {
        return transport("media.pause", [](SimPlayer& player) { player.status = PlaybackStatus::paused; });
    }

private:
    SimFaults& faults() { return m_media.world().faults; }

    template <typename T>
    PlatformResult<T> read(T value, std::string_view step) {
        if (auto error = faults().check(step)) return std::unexpected(*error);
        return value;
    }

    // Shared path of all the transport requests. A fault on the step refuses the request at once;
    // otherwise the effect is applied from the operation's callback. The callback yields true when
    // the effect ran, false when the player declines, and kPlayerGone when the id is no longer
    // listed.
    template <typename Effect>
    PlatformResult<Pending<bool>> transport(std::string step, Effect effect) {
        if (auto error = faults().check(step)) return std::unexpected(*error);
        return make_sim_operation<bool>(faults(), m_media.operations(), step,
                                        [media = &m_media, id = m_id, effect]() -> PlatformResult<bool> {
                                            bool accepted = false;
                                            // change_player() runs this lambda with the SimMedia
                                            // mutex held, and that mutex is not recursive. An
                                            // effect may therefore touch only the player it is
                                            // given and must not call SimMedia methods that lock.
                                            const bool found = media->change_player(id, [&](SimPlayer& player) {
                                                if (!player.declines) {
                                                    effect(player);
                                                    accepted = true;
                                                }
                                            });
                                            if (!found) return std::unexpected(kPlayerGone);
                                            return accepted;
                                        });
    }

    SimMedia& m_media;
    std::string m_id;
};

// Works on the ids copied when the manager was made, so the size and the order stay fixed while
// players come and go. It can still return a session for a player that has since been removed.
class SimSessionList final : public MediaSessionList {
public:
    SimSessionList(SimMedia& media, std::vector<std::string> ids) : m_media(media), m_ids(std::move(ids)) {}

    PlatformResult<std::size_t> size() override {
        if (auto error = m_media.world().faults.check("media.session_count")) return std::unexpected(*error);
        return m_ids.size();
    }

    PlatformResult<std::shared_ptr<MediaSession>> at(std::size_t index) override {
        if (auto error = m_media.world().faults.check("media.session")) return std::unexpected(*error);
        // An index past the end is answered with a null session inside a successful result, so
        // callers must test the pointer as well as the result.
        if (index >= m_ids.size()) return std::shared_ptr<MediaSession>{};
        return std::make_shared<SimMediaSession>(m_media, m_ids[index]);
    }

private:
    SimMedia& m_media;
    std::vector<std::string> m_ids;
};

// The current id and the id list are fixed at creation. A client sees a new current player or an
// added one only by requesting another manager.
class SimSessionManager final : public MediaSessionManager {
public:
    SimSessionManager(SimMedia& media, std::optional<std::string> current, std::vector<std::string> ids)
        : m_media(media), m_current(std::move(current)), m_ids(std::move(ids)) {}

    PlatformResult<std::shared_ptr<MediaSession>> current_session() override {
        if (auto error = m_media.world().faults.check("media.current_session")) return std::unexpected(*error);
        // Having no current session is a success with a null pointer, distinct from the error a
        // fault gives.
        if (!m_current) return std::shared_ptr<MediaSession>{};
        return std::make_shared<SimMediaSession>(m_media, *m_current);
    }

    PlatformResult<std::shared_ptr<MediaSessionList>> sessions() override {
        if (auto error = m_media.world().faults.check("media.sessions")) return std::unexpected(*error);
        return std::make_shared<SimSessionList>(m_media, m_ids);
    }

private:
    SimMedia& m_media;
    std::optional<std::string> m_current;
    std::vector<std::string> m_ids;
};

// Unknown text gives nullopt, which makes merge_player() keep the status the player had.
std::optional<PlaybackStatus> status_from_text(std::string_view text) {
    if (text == "playing") return PlaybackStatus::playing;
    if (text == "paused") return PlaybackStatus::paused;
    if (text == "stopped") return PlaybackStatus::stopped;
    if (text == "closed") return PlaybackStatus::closed;
    if (text == "opened") return PlaybackStatus::opened;
    if (text == "changing") return PlaybackStatus::changing;
    return std::nullopt;
}

// Unlike an unknown status, an unknown or non-string value here clears the player's repeat mode,
// so JSON null can be used to make it report none.
std::optional<AutoRepeatMode> repeat_from_json(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    const auto text = value.get<std::string>();
    if (text == "track") return AutoRepeatMode::track;
    if (text == "list") return AutoRepeatMode::list;
    if (text == "none") return AutoRepeatMode::none;
    return std::nullopt;
}

// Track fields given in `patch` are laid over `track`.
void merge_track(SimTrack& track, const Json& patch) {
    if (auto v = patch.find("title"); v != patch.end() && v->is_string()) track.title = v->get<std::string>();
    if (auto v = patch.find("artist"); v != patch.end() && v->is_string()) track.artist = v->get<std::string>();
    // A non-string album empties the field, whereas a title or artist of the wrong type is
    // ignored.
    if (auto v = patch.find("album"); v != patch.end()) track.album = v->is_string() ? v->get<std::string>() : "";
    if (auto v = patch.find("duration_ms"); v != patch.end() && v->is_number()) {
        track.duration_ms = v->get<std::int64_t>();
    }
    if (auto v = patch.find("art_base64"); v != patch.end()) {
        // Both a non-string value and text that fails to decode remove the artwork the track had.
        track.art = v->is_string() ? decode_base64(v->get<std::string>()) : std::nullopt;
    }
}

bool has_track_fields(const Json& patch) {
    for (const char* key : {"title", "artist", "album", "duration_ms", "art_base64"}) {
        if (patch.contains(key)) return true;
    }
    return false;
}

// The order of the steps matters: the playlist comes first, then the index into it, then the
// fields of the selected track, and the position last because the earlier steps reset it to 0. For
// example, tracks A and B with "track": 1, "title": "X" and "position_ms": 5000 rename B and leave
// it at 5000 ms.
void merge_player(SimPlayer& player, const Json& patch) {
    if (auto v = patch.find("app_id"); v != patch.end()) {
        player.app_id = v->is_string() ? std::optional(v->get<std::string>()) : std::nullopt;
    }
    if (auto v = patch.find("status"); v != patch.end() && v->is_string()) {
        if (auto status = status_from_text(v->get<std::string>())) player.status = *status;
    }
    if (auto v = patch.find("tracks"); v != patch.end() && v->is_array()) {
        // A "tracks" array replaces the whole playlist, and each entry starts from an empty track,
        // so nothing carries over from the old ones.
        player.playlist.clear();
        for (const auto& entry : *v) {
            SimTrack track;
            merge_track(track, entry);
            player.playlist.push_back(std::move(track));
        }
        player.track = 0;
        player.position_ms = 0;
    }
    if (auto v = patch.find("track"); v != patch.end() && v->is_number_unsigned()) {
        // The index is stored unchecked. Past the end, current_track() finds nothing, unless track
        // fields in the same patch bring it back into range below.
        player.track = v->get<std::size_t>();
        player.position_ms = 0;
    }
    if (has_track_fields(patch)) {
        // Track fields need a track to land on, so an empty playlist gains one. The index is then
        // limited to the last entry: 5 in a playlist of 2 becomes 1.
        if (player.playlist.empty()) player.playlist.emplace_back();
        if (player.track >= player.playlist.size()) player.track = player.playlist.size() - 1;
        merge_track(player.playlist[player.track], patch);
        player.position_ms = 0;
    }
    if (auto v = patch.find("position_ms"); v != patch.end() && v->is_number()) {
        player.position_ms = v->get<std::int64_t>();
    }
    if (auto v = patch.find("can_seek"); v != patch.end() && v->is_boolean()) player.can_seek = v->get<bool>();
    if (auto v = patch.find("repeat"); v != patch.end()) player.repeat = repeat_from_json(*v);
    if (auto v = patch.find("shuffle"); v != patch.end()) {
        player.shuffle = v->is_boolean() ? std::optional(v->get<bool>()) : std::nullopt;
    }
    if (auto v = patch.find("declines"); v != patch.end() && v->is_boolean()) player.declines = v->get<bool>();
}

}  // namespace

SimMedia::SimMedia(SimWorld& world) : m_world(world) {}

// Applies a patch to the present state, so absent keys change nothing. Removal comes before the
// merge, which lets one section drop a player and create it afresh under the same id.
void SimMedia::load(const Json& section) {
    if (!section.is_object()) return;
    {
        std::lock_guard lock(m_mutex);
        if (auto remove = section.find("remove"); remove != section.end() && remove->is_array()) {
            for (const auto& id : *remove) {
                if (!id.is_string()) continue;
                std::erase_if(m_players, [&](const SimPlayer& player) { return player.id == id.get<std::string>(); });
            }
        }
        if (auto players = section.find("players"); players != section.end() && players->is_array()) {
            for (const auto& patch : *players) {
                // Without a string id there is nothing to match on, so the entry is skipped and
                // the rest still load.
                if (!patch.is_object() || !patch.contains("id") || !patch["id"].is_string()) continue;
                const auto id = patch["id"].get<std::string>();
                auto found = std::find_if(m_players.begin(), m_players.end(),
                                          [&](const SimPlayer& player) { return player.id == id; });
                if (found == m_players.end()) {
                    SimPlayer player;
                    player.id = id;
                    // The application id defaults to the player id. The merge that follows can
                    // replace it, or make it unreadable with a non-string value.
                    player.app_id = id;
                    m_players.push_back(std::move(player));
                    found = std::prev(m_players.end());
                }
                merge_player(*found, patch);
            }
        }
        if (auto current = section.find("current"); current != section.end()) {
            if (current->is_string()) {
                m_current = std::optional<std::string>(current->get<std::string>());
            } else {
                // An empty inner optional is stored on purpose: it means that no player is
                // current. Assigning std::nullopt would clear the outer one and bring back the
                // default of the first player.
                m_current = std::optional<std::string>{};
            }
        }
    }
    if (auto operations = section.find("operations"); operations != section.end()) {
        m_operations.load(*operations);
    }
}

void SimMedia::set_players(std::vector<SimPlayer> players) {
    std::lock_guard lock(m_mutex);
    m_players = std::move(players);
}

void SimMedia::set_current(std::optional<std::string> id) {
    std::lock_guard lock(m_mutex);
    // The argument becomes the inner value, so passing nullopt selects no player and does not
    // restore the default.
    m_current = std::move(id);
}

void SimMedia::set_operation_mode(std::string step, SimOperationMode mode) {
    m_operations.set(std::move(step), mode);
}

// Returns a copy, so callers can read it without the lock, but changes to it do not reach the
// stored player.
std::optional<SimPlayer> SimMedia::player(std::string_view id) const {
    std::lock_guard lock(m_mutex);
    for (const auto& player : m_players) {
        if (player.id == id) return player;
    }
    return std::nullopt;
}

// Rebuilds the reference of every track until one matches, so a reference names a playlist
// position: once the playlist is replaced, the same text finds the new track there. An unknown
// reference and a track without artwork both give nullopt.
std::optional<std::vector<std::uint8_t>> SimMedia::artwork(std::string_view uri) const {
    std::lock_guard lock(m_mutex);
    for (const auto& player : m_players) {
        for (std::size_t index = 0; index < player.playlist.size(); ++index) {
            if (art_uri(player.id, index) == uri) return player.playlist[index].art;
        }
    }
    return std::nullopt;
}

PlatformResult<Pending<std::shared_ptr<MediaSessionManager>>> SimMedia::request_session_manager() {
    if (auto error = m_world.faults.check("media.session_manager")) return std::unexpected(*error);
    return make_sim_operation<std::shared_ptr<MediaSessionManager>>(
        m_world.faults, m_operations, "media.session_manager",
        [this]() -> PlatformResult<std::shared_ptr<MediaSessionManager>> {
            std::lock_guard lock(m_mutex);
            std::vector<std::string> ids;
            for (const auto& player : m_players) ids.push_back(player.id);
            std::optional<std::string> current;
            // With players a and b, an unset m_current gives a, "b" gives b, and an explicit none
            // or an unlisted "z" gives no current session. The check against ids prevents a
            // manager from starting out with a current player that is not in its own list.
            if (m_current) {
                current = *m_current;
                if (current && std::find(ids.begin(), ids.end(), *current) == ids.end()) current.reset();
            } else if (!ids.empty()) {
                current = ids.front();
            }
            return std::make_shared<SimSessionManager>(*this, std::move(current), std::move(ids));
        });
}

// Shifts 6 bits per character into a buffer and takes out a byte whenever 8 are waiting. "TWE="
// gives 19, 22 and 4: after two characters 12 bits yield 0x4D, after the third 10 bits yield 0x61,
// and the 2 left over are dropped. Empty text gives an empty vector, not nullopt.
std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text) {
    auto value_of = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        // The URL-safe characters '-' and '_' are accepted beside '+' and '/', even mixed in one
        // text.
        if (c == '+' || c == '-') return 62;
        if (c == '/' || c == '_') return 63;
        return -1;
    };
    std::vector<std::uint8_t> bytes;
    std::uint32_t buffer = 0;
    int bits = 0;
    for (char c : text) {
        // Decoding ends at the first '=', so whatever follows it is not checked.
        if (c == '=') break;
        if (c == '\n' || c == '\r' || c == ' ') continue;
        const int value = value_of(c);
        if (value < 0) return std::nullopt;
        // Used bits are never cleared; they move up and fall off the top of the unsigned buffer.
        // At most 12 bits are pending here, so they cannot disturb the byte taken below.
        buffer = (buffer << 6) | static_cast<std::uint32_t>(value);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    return bytes;
}

}  // namespace torvel::sim
