#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/media_port.hpp"
#include "platform/pending_operation.hpp"
#include "platform/platform_error.hpp"

namespace torvel {

// Reads a thumbnail's bytes through a reader: the caller asks for read-ahead,
// loads a number of bytes (which completes later) and then reads them.
class ThumbnailReader {
public:
    virtual ~ThumbnailReader() = default;
    [[nodiscard]] virtual PlatformResult<void> set_read_ahead() = 0;
    // Completes with the number of bytes that were loaded.
    [[nodiscard]] virtual PlatformResult<Pending<std::uint32_t>> load(std::uint32_t count) = 0;
    [[nodiscard]] virtual PlatformResult<std::vector<std::uint8_t>> read_bytes(std::uint32_t count) = 0;
};

class ThumbnailStream {
public:
    virtual ~ThumbnailStream() = default;
    [[nodiscard]] virtual PlatformResult<std::uint64_t> size() = 0;
    [[nodiscard]] virtual PlatformResult<std::shared_ptr<ThumbnailReader>> create_reader() = 0;
};

// Opens the artwork a media session names (its encoded file bytes as stored).
class AlbumArtPort {
public:
    virtual ~AlbumArtPort() = default;
    [[nodiscard]] virtual PlatformResult<Pending<std::shared_ptr<ThumbnailStream>>> open_read(
        const ThumbnailReference& thumbnail) = 0;
};

}  // namespace torvel
