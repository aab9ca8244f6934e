#pragma once

#include <string>

#include "core/event_sink.hpp"
#include "platform/global_shortcut_port.hpp"

namespace torvel {

// The log line for one shortcut's outcome, without a line break:
// "[TORVEL] Global shortcut Alt+Shift+P -> OpenProductivityTab: bound (X11 key grab)".
[[nodiscard]] std::string shortcut_outcome_line(const ShortcutReport& report, std::string_view mechanism);

// Binds the reserved shortcuts through the port and logs each outcome; a
// shortcut that cannot be bound is skipped, never fatal. When one fires its
// action is sent exactly as the tray item sends it (source "tray"). Without a
// port nothing is bound and one line says so.
void install_global_shortcuts(GlobalShortcutPort* port, EventSink& events);

}  // namespace torvel
