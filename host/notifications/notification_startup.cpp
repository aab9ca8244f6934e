/*
 * Connects the platform's notification changes to the event sink at start-up.
 * start_notification_listener obtains the listener, requests access and, when allowed, subscribes
 * a handler; each change then reaches handle_notification_change, which emits either the full
 * record of an added notification or a bare change event. A failing step is logged and ends the
 * set-up without an error to the caller. The handler holds a plain reference to the event sink,
 * which must therefore outlive the subscription.
 */
#include "notifications/notification_startup.hpp"

#include <iostream>
#include <thread>

#include "core/event_sink.hpp"
#include "notifications/notification_service.hpp"
#include "platform/platform.hpp"

namespace torvel {

namespace {

void write_line(std::ostream& log, const std::string& text) {
    log << "[TORVEL] " << text << '\n' << std::flush;
}

// Answers true only once the record has been emitted; false tells the caller to send the bare
// change event instead. Just the id is passed in, so the notification is looked up in a freshly
// fetched list, with no limit on the positions searched.
bool emit_added_notification(const std::shared_ptr<NotificationPort>& port, EventSink& events, std::uint32_t id,
                             HostWording wording) {
    if (!port) {
        return false;
    }
    auto listener = port->current_listener();
    if (!listener || !*listener) {
        return false;
    }
    auto entries = fetch_notification_list(**listener);
    if (!entries) {
        return false;
    }
    for (const auto& entry : *entries) {
        if (notification_id_or_zero(*entry.notification) != id) {
            continue;
        }
        // Position 0 makes the substitute time now itself, with no minutes taken off, which suits
        // an entry that has just arrived.
        auto record = convert_notification(*entry.notification, 0, current_time_ms(), wording);
        if (!record) {
            return false;
        }
        // Emitting comes before the removal, so the notification is not taken from the platform
        // until its content has been passed on.
        events.emit("notification-added", to_json(*record));
        // The pill shows it from now on; whether the platform lets go is its own affair.
        (void)(*listener)->remove_notification(id);
        return true;
    }
    return false;
}

// Only kElementNotFound leads to another attempt; any other error ends the loop at once. The pause
// blocks the calling thread and does not follow the last attempt, so there is one pause fewer than
// attempts.
void subscribe_with_retries(const std::shared_ptr<NotificationListener>& listener,
                            const std::shared_ptr<NotificationPort>& port, EventSink& events, HostWording wording,
                            std::ostream& log) {
    for (int attempt = 1; attempt <= kSubscribeAttempts; ++attempt) {
        // The platform keeps the handler as long as it keeps the listener, so
        // the handler must not keep the platform alive in turn.
        std::weak_ptr<NotificationPort> weak_port = port;
        auto subscribed =
            listener->subscribe([weak_port, &events, wording](const std::optional<NotificationChange>& change) {
                // lock() gives null once the port is gone. emit_added_notification then answers
                // false, and the change is still reported, without details.
                handle_notification_change(weak_port.lock(), events, change, wording);
            });
        if (subscribed) {
            if (attempt == 1) {
                write_line(log, "Successfully subscribed to NotificationChanged");
            } else {
                write_line(log, "Subscribed to NotificationChanged after retry " + std::to_string(attempt));
            }
            return;
        }
        if (subscribed.error().code == kElementNotFound) {
            if (attempt == kSubscribeAttempts) {
                write_line(log, "NotificationChanged not available on this system; using polling fallback");
                return;
            }
            std::this_thread::sleep_for(kSubscribeRetryDelay);
            continue;
        }
        write_line(log, "Failed to subscribe to NotificationChanged: " + subscribed.error().describe());
        write_line(log, "Notifications will still work via polling fallback");
        return;
    }
}

}  // namespace

void handle_notification_change(const std::shared_ptr<NotificationPort>& port, EventSink& events,
                                const std::optional<NotificationChange>& change, HostWording wording) {
    if (change && change->kind && *change->kind == NotificationChangeKind::added && change->id) {
        if (emit_added_notification(port, events, *change->id, wording)) {
            return;
        }
    }
    // Reached when the change is absent, its kind or id is missing, it is not an addition, or the
    // added notification could not be found, read or converted. The null payload leaves it to the
    // receiver to fetch the list.
    events.emit("notification-changed", Json(nullptr));
}

void start_notification_listener(Platform& platform, EventSink& events) {
    start_notification_listener(platform, events, std::cerr);
}

void start_notification_listener(Platform& platform, EventSink& events, std::ostream& log) {
    if (!platform.notifications) {
        write_line(log, "Failed to get UserNotificationListener: Notifications are not available on this platform");
        write_line(log, "Notifications will still work via polling fallback");
        return;
    }
    auto listener = platform.notifications->current_listener();
    if (!listener || !*listener) {
        // error() may only be read when the call failed; a success holding a null pointer needs a
        // text of its own.
        const std::string reason =
            listener ? std::string("The platform answered no listener") : listener.error().describe();
        write_line(log, "Failed to get UserNotificationListener: " + reason);
        write_line(log, "Notifications will still work via polling fallback");
        return;
    }
    // This also sets the access flag, so once access is allowed list_notifications works even if
    // the subscription below fails.
    auto status = request_notification_access(**listener);
    if (!status) {
        write_line(log, "Failed to check notification access: " + status.error());
        return;
    }
    if (*status != NotificationAccessStatus::allowed) {
        write_line(log, "Notification access not granted: UserNotificationListenerAccessStatus(" +
                            std::to_string(static_cast<int>(*status)) + ")");
        write_line(log, wording_for(platform.name) == HostWording::linux_desktop
                            ? "Notification access needs a session bus that allows monitoring (BecomeMonitor)"
                            : "Enable notification access in Windows Settings > Privacy > Notifications");
        return;
    }
    subscribe_with_retries(*listener, platform.notifications, events, wording_for(platform.name), log);
}

}  // namespace torvel
