/*
 * Serves simulated artwork through a chain of objects: open_read looks up the bytes and starts a
 * request, the request yields a stream, and the stream creates readers. Each object owns its copy
 * of the bytes, so a later change to the simulated players doesn't reach a stream that is already
 * open. Streams and readers refer to the world's faults and to the operation script inside
 * SimAlbumArt, so both must outlive them. The steps check for a scripted fault before they do
 * their work.
 */
#include "platform/sim/sim_album_art.hpp"

#include <algorithm>

#include "platform/sim/sim_media.hpp"

namespace torvel::sim {

namespace {

class SimThumbnailReader final : public ThumbnailReader {
public:
    SimThumbnailReader(SimFaults& faults, const SimOperationScript& operations, std::vector<std::uint8_t> bytes)
        : m_faults(faults), m_operations(operations), m_bytes(std::move(bytes)) {}

    PlatformResult<void> set_read_ahead() override {
        if (auto error = m_faults.check("album_art.read_ahead")) return std::unexpected(*error);
        return {};
    }

    PlatformResult<Pending<std::uint32_t>> load(std::uint32_t count) override {
        if (auto error = m_faults.check("album_art.load")) return std::unexpected(*error);
        // Answers with what is really there: asking for 1000 bytes of a 600-byte image loads 600.
        // The fault check above fails the start of the request, while the operation can still fail
        // or stall later.
        const auto available = static_cast<std::uint32_t>(std::min<std::size_t>(count, m_bytes.size()));
        return make_sim_operation<std::uint32_t>(m_faults, m_operations, "album_art.load",
                                                 [available]() -> PlatformResult<std::uint32_t> { return available; });
    }

    PlatformResult<std::vector<std::uint8_t>> read_bytes(std::uint32_t count) override {
        if (auto error = m_faults.check("album_art.read")) return std::unexpected(*error);
        // Each call copies from the first byte, as the reader keeps no position and doesn't look
        // at what load answered. A count beyond the end is cut to the size held.
        const auto take = std::min<std::size_t>(count, m_bytes.size());
        return std::vector<std::uint8_t>(m_bytes.begin(), m_bytes.begin() + static_cast<std::ptrdiff_t>(take));
    }

private:
    SimFaults& m_faults;
    const SimOperationScript& m_operations;
    std::vector<std::uint8_t> m_bytes;
};

class SimThumbnailStream final : public ThumbnailStream {
public:
    SimThumbnailStream(SimFaults& faults, const SimOperationScript& operations, std::vector<std::uint8_t> bytes)
        : m_faults(faults), m_operations(operations), m_bytes(std::move(bytes)) {}

    PlatformResult<std::uint64_t> size() override {
        if (auto error = m_faults.check("album_art.size")) return std::unexpected(*error);
        return m_bytes.size();
    }

    PlatformResult<std::shared_ptr<ThumbnailReader>> create_reader() override {
        if (auto error = m_faults.check("album_art.reader")) return std::unexpected(*error);
        return std::make_shared<SimThumbnailReader>(m_faults, m_operations, m_bytes);
    }

private:
    SimFaults& m_faults;
    const SimOperationScript& m_operations;
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace

SimAlbumArt::SimAlbumArt(SimWorld& world) : m_world(world) {}

void SimAlbumArt::load(const Json& section) {
    // A section that isn't an object leaves the current script as it is.
    if (!section.is_object()) return;
    if (auto operations = section.find("operations"); operations != section.end()) {
        m_operations.load(*operations);
    }
}

void SimAlbumArt::set_operation_mode(std::string step, SimOperationMode mode) {
    m_operations.set(std::move(step), mode);
}

PlatformResult<Pending<std::shared_ptr<ThumbnailStream>>> SimAlbumArt::open_read(const ThumbnailReference& thumbnail) {
    if (auto error = m_world.faults.check("album_art.open")) return std::unexpected(*error);
    std::optional<std::vector<std::uint8_t>> bytes;
    // The lookup happens when the request starts, not when its results are fetched. Without
    // simulated media, bytes stays unset and ends in the same failure as an unknown uri.
    if (m_world.media) bytes = m_world.media->artwork(thumbnail.uri);
    return make_sim_operation<std::shared_ptr<ThumbnailStream>>(
        m_world.faults, m_operations, "album_art.open",
        [this, bytes = std::move(bytes)]() -> PlatformResult<std::shared_ptr<ThumbnailStream>> {
            // Missing artwork is reported through the request's results, so open_read itself still
            // succeeds.
            if (!bytes) return std::unexpected(PlatformError{0x80070002, "The artwork cannot be found"});
            return std::make_shared<SimThumbnailStream>(m_world.faults, m_operations, *bytes);
        });
}

}  // namespace torvel::sim
