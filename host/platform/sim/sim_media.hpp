#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "platform/media_port.hpp"
#include "platform/sim/sim_operation.hpp"
#include "platform/sim/sim_world.hpp"

namespace torvel::sim {

struct SimTrack {
    std::string title;
    std::string artist;
    std::string album;
    std::int64_t duration_ms = 0;
    // Encoded artwork bytes; none when the track has no artwork.
    std::optional<std::vector<std::uint8_t>> art;
};

struct SimPlayer {
    std::string id;
    // Unreadable when absent.
    std::optional<std::string> app_id;
    PlaybackStatus status = PlaybackStatus::paused;
    std::vector<SimTrack> playlist;
    std::size_t track = 0;
    std::int64_t position_ms = 0;
    bool can_seek = true;
    // Absent when the application reports no value.
    std::optional<AutoRepeatMode> repeat;
    std::optional<bool> shuffle;
    // The application answers false to every request and changes nothing.
    bool declines = false;
};

// Simulated media players. Steps checked against the faults: "media.session_manager",
// "media.current_session", "media.sessions", "media.session_count", "media.session",
// "media.app_id", "media.playback_info", "media.playback_status", "media.auto_repeat_mode",
// "media.shuffle_active", "media.controls", "media.seek_support", "media.timeline",
// "media.position", "media.end_time", "media.media_properties", "media.title",
// "media.artist", "media.album_title", "media.thumbnail", and the requests
// "media.play_pause", "media.next", "media.previous", "media.repeat", "media.shuffle",
// "media.seek", "media.pause". Requests (and "media.session_manager",
// "media.media_properties") also take "{step}.status" / "{step}.results" faults and
// an operation mode (see SimOperationScript).
class SimMedia final : public MediaPort {
public:
    explicit SimMedia(SimWorld& world);

    // Applies the scenario's "media" section (documented in docs/sim-scenario.md).
    void load(const Json& section);

    void set_players(std::vector<SimPlayer> players);
    // The current player by id; nullopt means there is no current session.
    void set_current(std::optional<std::string> id);
    void set_operation_mode(std::string step, SimOperationMode mode);
    [[nodiscard]] std::optional<SimPlayer> player(std::string_view id) const;

    // The artwork a thumbnail reference of this port names.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> artwork(std::string_view uri) const;

    PlatformResult<Pending<std::shared_ptr<MediaSessionManager>>> request_session_manager() override;

    // Used by the simulated sessions.
    SimWorld& world() { return m_world; }
    const SimOperationScript& operations() const { return m_operations; }
    template <typename Change>
    bool change_player(std::string_view id, Change&& change) {
        std::lock_guard lock(m_mutex);
        for (auto& player : m_players) {
            if (player.id == id) {
                change(player);
                return true;
            }
        }
        return false;
    }

private:
    SimWorld& m_world;
    SimOperationScript m_operations;
    mutable std::mutex m_mutex;
    std::vector<SimPlayer> m_players;
    // Unset: the first player is current. Set to nullopt: none is.
    std::optional<std::optional<std::string>> m_current;
};

// Decodes standard base64 (padding optional); nullopt on a bad character.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> decode_base64(std::string_view text);

}  // namespace torvel::sim
