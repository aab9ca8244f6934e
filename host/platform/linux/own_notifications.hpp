#pragma once

#include <gio/gio.h>

#include <string_view>

namespace torvel::linux_platform {

// Adds the hints every notification TORVEL sends carries to an a{sv}
// builder: TORVEL's desktop entry id (so the server, and the user, know the
// sender and can open it) and this process's id.
void add_own_notification_hints(GVariantBuilder* hints);

// A Notify call TORVEL made itself: it came from this process's connection
// to the bus, or names this process as its sender.
[[nodiscard]] bool is_own_notification(GVariant* hints, const char* sender, std::string_view own_bus_name);

}  // namespace torvel::linux_platform
