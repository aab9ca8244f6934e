#pragma once

#include <chrono>

#include "media/accent_color.hpp"
#include "media/media_session_service.hpp"

namespace torvel {

// Thumbnail steps wait longer than the media commands: up to 101 polls with
// 20 ms between them, about 2 s per step.
inline constexpr int kThumbnailPolls = 101;
inline constexpr std::chrono::milliseconds kThumbnailPollInterval{20};

// Reads the current session's artwork and reduces it to the accent colour.
[[nodiscard]] MediaResult<AccentColor> extract_album_accent(const Platform& platform);

}  // namespace torvel
