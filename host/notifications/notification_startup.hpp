#pragma once

#include <chrono>
#include <iosfwd>
#include <memory>
#include <optional>

#include "core/host_wording.hpp"
#include "platform/notification_port.hpp"

namespace torvel {

struct Platform;
class EventSink;

inline constexpr int kSubscribeAttempts = 3;
inline constexpr std::chrono::milliseconds kSubscribeRetryDelay{500};

// The start-up step of the notification listener, run once during host
// setup on the setup thread: asks for access and, when it is allowed,
// subscribes to changes so that new notifications reach the page as
// "notification-added" and every other change as "notification-changed".
// Diagnostics go to standard error (or `log`), one "[TORVEL] " line each.
// `events` must outlive the process's notification traffic (the host keeps
// it for its whole life).
void start_notification_listener(Platform& platform, EventSink& events);
void start_notification_listener(Platform& platform, EventSink& events, std::ostream& log);

// What the subscription does with one reported change: a readable new
// notification is emitted as "notification-added" and then removed from the
// platform (the pill takes it over); anything else emits "notification-changed".
void handle_notification_change(const std::shared_ptr<NotificationPort>& port, EventSink& events,
                                const std::optional<NotificationChange>& change,
                                HostWording wording = HostWording::windows);

}  // namespace torvel
