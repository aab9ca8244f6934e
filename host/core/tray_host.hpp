#pragma once

#include <string_view>

#include "platform/tray_host_port.hpp"

namespace torvel {

// The log line for the tray host's presence.
[[nodiscard]] std::string_view tray_host_line(bool present);

// Watches for a tray host and logs the first answer and every change. Without
// a port nothing is watched.
void watch_tray_host(TrayHostPort* port);

}  // namespace torvel
