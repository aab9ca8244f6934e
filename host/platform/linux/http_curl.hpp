#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/http_port.hpp"
#include "platform/pending_operation.hpp"

namespace torvel::linux_platform {

// A download of a whole body, held to a size cap.
struct HttpGetRequest {
    std::string url;
    std::chrono::milliseconds total_timeout;
    // A body larger than this fails the transfer, also when the server
    // announced no length.
    std::size_t max_bytes = 0;
    // Redirects are followed over http and https only, at most this many.
    long max_redirects = 0;
};

// libcurl behind the HTTP port: one shared client (DNS and TLS session
// caches plus a pool of reusable handles) created on first use, when the
// library itself is opened; TLS peers always verified. Without the library
// every request fails with the reason. The port's POST never follows
// redirects.
class CurlHttpClient : public HttpPort {
public:
    // Starts a GET whose transfer advances whenever the result is polled, so
    // it never holds a thread of its own. A transfer that fails (no client,
    // a refused connection, an error status, the time-out or the size cap)
    // completes with the error status.
    [[nodiscard]] virtual Pending<std::vector<std::uint8_t>> start_get(const HttpGetRequest& request) = 0;
};

[[nodiscard]] std::shared_ptr<CurlHttpClient> make_linux_http_port();

}  // namespace torvel::linux_platform
