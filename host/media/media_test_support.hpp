#pragma once

// Shared set-up of the media service tests: players and tracks for the
// simulated world.

#include <string>
#include <vector>

#include "platform/sim/sim_host_fixture.hpp"
#include "platform/sim/sim_media.hpp"

namespace torvel::testing {

inline sim::SimTrack track(std::string title, std::string artist, std::string album, std::int64_t duration_ms) {
    return sim::SimTrack{std::move(title), std::move(artist), std::move(album), duration_ms, std::nullopt};
}

inline sim::SimPlayer player(std::string id, PlaybackStatus status, std::vector<sim::SimTrack> playlist = {}) {
    sim::SimPlayer p;
    p.app_id = id + ".exe";
    p.id = std::move(id);
    p.status = status;
    p.playlist = std::move(playlist);
    return p;
}

}  // namespace torvel::testing
