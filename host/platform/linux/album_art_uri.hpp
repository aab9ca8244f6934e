#pragma once

#include <memory>

#include "platform/album_art_port.hpp"

namespace torvel::linux_platform {

// Opens the artwork an MPRIS player names: a local file, a data address or
// a web address (downloaded by the host, see album_art_http.hpp), each held
// to the artwork size cap.
[[nodiscard]] std::shared_ptr<AlbumArtPort> make_linux_album_art_port();

}  // namespace torvel::linux_platform
