/*
 * Logs whether a tray host is present, turning the yes-or-no answer from the port's watch into one
 * line on stderr.
 */
#include "core/tray_host.hpp"

#include <cstdio>

namespace torvel {

std::string_view tray_host_line(bool present) {
    if (present) return "[TORVEL] Tray host present: the tray icon is shown";
    return "[TORVEL] No tray host: the tray icon is not shown; the desktop entry's actions and the pill's menu "
           "offer its items";
}

void watch_tray_host(TrayHostPort* port) {
    if (port == nullptr) return;
    port->watch([](bool present) {
        const auto line = tray_host_line(present);
        // A string_view need not end in NUL, so the length is passed as the precision.
        std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
}

}  // namespace torvel
