#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "platform/album_art_port.hpp"
#include "platform/linux/http_curl.hpp"

namespace torvel::linux_platform {

inline constexpr std::chrono::milliseconds kArtworkDownloadTimeout{2000};

// Downloads web artwork through the shared HTTP client (http and https only,
// also across redirects) with a time-out and the artwork size cap. The
// transfer advances whenever the request is polled, so it never holds a
// thread of its own; a transfer that fails completes with the error status.
[[nodiscard]] Pending<std::shared_ptr<ThumbnailStream>> start_artwork_download(CurlHttpClient& http,
                                                                                  const std::string& url);

}  // namespace torvel::linux_platform
