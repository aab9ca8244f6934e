#pragma once

#include <memory>

#include "platform/http_port.hpp"

namespace torvel::linux_platform {

// libcurl behind the HTTP port: one shared client (DNS and TLS session
// caches plus a pool of reusable handles) created on first use, TLS peers
// always verified, redirects never followed.
[[nodiscard]] std::shared_ptr<HttpPort> make_linux_http_port();

}  // namespace torvel::linux_platform
