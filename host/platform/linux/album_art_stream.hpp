#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/album_art_port.hpp"

namespace torvel::linux_platform {

// Artwork is reduced to a colour from its first bytes; anything larger than
// this is refused rather than held in memory.
inline constexpr std::size_t kMaxArtworkBytes = 4 * 1024 * 1024;

// A thumbnail whose bytes are already in memory.
[[nodiscard]] std::shared_ptr<ThumbnailStream> make_memory_thumbnail_stream(std::vector<std::uint8_t> bytes);

// A request that completed at once, with a stream or an error.
[[nodiscard]] Pending<std::shared_ptr<ThumbnailStream>> ready_thumbnail(
    PlatformResult<std::shared_ptr<ThumbnailStream>> stream);

}  // namespace torvel::linux_platform
