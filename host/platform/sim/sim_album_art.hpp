#pragma once

#include "platform/album_art_port.hpp"
#include "platform/sim/sim_operation.hpp"
#include "platform/sim/sim_world.hpp"

namespace torvel::sim {

// Opens the artwork of the simulated players (SimMedia's tracks). Steps:
// "album_art.open" (a request, with "album_art.open.status"/".results" and an
// operation mode), "album_art.size", "album_art.reader", "album_art.read_ahead",
// "album_art.load" (a request like "album_art.open") and "album_art.read".
class SimAlbumArt final : public AlbumArtPort {
public:
    explicit SimAlbumArt(SimWorld& world);

    void load(const Json& section);
    void set_operation_mode(std::string step, SimOperationMode mode);

    PlatformResult<Pending<std::shared_ptr<ThumbnailStream>>> open_read(const ThumbnailReference& thumbnail) override;

private:
    SimWorld& m_world;
    SimOperationScript m_operations;
};

}  // namespace torvel::sim
