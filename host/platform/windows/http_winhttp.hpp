#pragma once

#include <memory>

#include "platform/http_port.hpp"

namespace torvel::windows_platform {

// WinHTTP behind the HTTP port: one session for the whole process, created
// on first use; TLS peers verified (WinHTTP's default, never relaxed here);
// redirects never followed; the request's total time-out spread over every
// step, each step given only what is left of it.
[[nodiscard]] std::shared_ptr<HttpPort> make_windows_http_port();

}  // namespace torvel::windows_platform
