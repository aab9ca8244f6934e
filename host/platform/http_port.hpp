#pragma once

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform_error.hpp"

namespace torvel {

struct HttpHeader {
    std::string name;
    std::string value;
};

struct HttpRequest {
    std::string url;
    std::vector<HttpHeader> headers;
    std::string body;
    // Covers connecting, sending and receiving the whole response.
    std::chrono::milliseconds total_timeout{15000};
};

struct HttpResponse {
    int status = 0;
    // The body, or why it could not be read completely once the status line
    // had arrived (a time-out or a dropped connection part-way).
    PlatformResult<std::string> body;
};

// The process-wide HTTP client. It is created on first use and shared by
// every request; implementations must be safe for concurrent calls.
class HttpPort {
public:
    virtual ~HttpPort() = default;

    // Creates the shared client when it does not exist yet; cheap afterwards.
    [[nodiscard]] virtual PlatformResult<void> prepare_client() = 0;

    // Sends one POST and waits for its response. Fails when the request could
    // not be sent or no response head arrived within the time-out.
    [[nodiscard]] virtual PlatformResult<HttpResponse> post(const HttpRequest& request) = 0;
};

}  // namespace torvel
