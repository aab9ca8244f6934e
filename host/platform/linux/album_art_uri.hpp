#pragma once

#include <memory>

#include "platform/album_art_port.hpp"
#include "platform/linux/http_curl.hpp"

namespace torvel::linux_platform {

// Opens the artwork an MPRIS player names: a local file, a data address or
// a web address (downloaded through the shared HTTP client, see
// album_art_http.hpp), each held to the artwork size cap.
[[nodiscard]] std::shared_ptr<AlbumArtPort> make_linux_album_art_port(std::shared_ptr<CurlHttpClient> http);

}  // namespace torvel::linux_platform
