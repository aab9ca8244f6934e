/*
 * Carries out the notification commands on the platform's listener and launcher. Commands that
 * need the listener obtain it anew, and the first failing step ends the command with a text naming
 * that step. They share the process-wide access flag: request_notification_access writes it and
 * list_notifications reads it, so listings stay empty until an access request has been answered
 * with allowed. Access requests and list fetches go through wait_for_operation, which blocks the
 * calling thread while it polls.
 */
#include "notifications/notification_service.hpp"

#include "core/wait_for_operation.hpp"
#include "notifications/access_flag.hpp"
#include "platform/launcher_port.hpp"
#include "platform/platform.hpp"

namespace torvel {

namespace {

// Errors for cases in which the platform reports none itself, so that failure() can word them like
// the others.
const PlatformError kNoListenerFacility{0x80004001, "Notifications are not available on this platform"};
const PlatformError kNullObject{0x80004003, "The platform answered no object"};

std::unexpected<std::string> failure(std::string_view prefix, const PlatformError& error) {
    return std::unexpected(std::string(prefix) + error.describe());
}

}  // namespace

// No notification facility, an error from the port and a success holding a null pointer all fail
// under the same prefix. Callers can therefore dereference the answer without a null check of
// their own.
NotificationResult<std::shared_ptr<NotificationListener>> obtain_listener(const Platform& platform) {
    if (!platform.notifications) {
        return failure("Failed to get notification listener: ", kNoListenerFacility);
    }
    auto listener = platform.notifications->current_listener();
    if (!listener) {
        return failure("Failed to get notification listener: ", listener.error());
    }
    if (!*listener) {
        return failure("Failed to get notification listener: ", kNullObject);
    }
    return std::move(*listener);
}

NotificationResult<NotificationAccessStatus> request_notification_access(NotificationListener& listener) {
    auto pending = listener.request_access();
    if (!pending) {
        return failure("Failed to request notification access: ", pending.error());
    }
    auto status = wait_for_operation(*pending, "Timeout waiting for notification access");
    if (!status) {
        return std::unexpected(status.error());
    }
    // Reached only with an answer in hand: a failed or timed-out request leaves the flag as it
    // was, while an answer other than allowed clears it.
    set_notification_access(*status == NotificationAccessStatus::allowed);
    return *status;
}

NotificationResult<std::vector<ListedNotification>> fetch_notification_list(NotificationListener& listener,
                                                                            std::optional<std::size_t> limit) {
    auto pending = listener.get_notifications();
    if (!pending) {
        return failure("Failed to get notifications: ", pending.error());
    }
    auto list = wait_for_operation(*pending, "Timeout waiting for notifications");
    if (!list) {
        return std::unexpected(list.error());
    }
    std::vector<ListedNotification> entries;
    auto size = (*list)->size();
    if (!size) {
        return entries;
    }
    // The limit counts positions looked at, not entries delivered: of 12 notifications with a
    // limit of 10, two unreadable ones among the first ten leave 8.
    const std::size_t count = limit ? std::min(*size, *limit) : *size;
    for (std::size_t position = 0; position < count; ++position) {
        auto entry = (*list)->at(position);
        if (entry && *entry) {
            // The position is the one in the platform's list, gaps included. convert_notification
            // derives its substitute id and time from it, so the index in `entries` would not do.
            entries.push_back(ListedNotification{position, std::move(*entry)});
        }
    }
    return entries;
}

std::uint32_t notification_id_or_zero(UserNotification& notification) {
    auto id = notification.id();
    return id ? *id : 0;
}

// Each check sends a new access request and thereby refreshes the access flag as well; it does not
// just read the flag.
NotificationResult<bool> check_access(const Platform& platform) {
    auto listener = obtain_listener(platform);
    if (!listener) {
        return std::unexpected(listener.error());
    }
    auto status = request_notification_access(**listener);
    if (!status) {
        return std::unexpected(status.error());
    }
    return *status == NotificationAccessStatus::allowed;
}

NotificationResult<std::vector<NotificationInfo>> list_notifications(const Platform& platform) {
    // Until an access request has answered Allowed the platform is not asked.
    if (!notification_access_granted()) {
        return std::vector<NotificationInfo>{};
    }
    auto listener = obtain_listener(platform);
    if (!listener) {
        return std::unexpected(listener.error());
    }
    auto entries = fetch_notification_list(**listener, kListedNotifications);
    if (!entries) {
        return std::unexpected(entries.error());
    }
    // Read once for the whole list, so that substitute times of neighbouring entries lie exactly
    // one minute apart.
    const std::int64_t now = current_time_ms();
    std::vector<NotificationInfo> records;
    for (const auto& entry : *entries) {
        // Entries without a title are dropped here, after the limit was applied, so fewer records
        // than kListedNotifications can come back even when the platform holds more.
        if (auto record = convert_notification(*entry.notification, entry.position, now)) {
            records.push_back(std::move(*record));
        }
    }
    return records;
}

// Neither asks for access nor looks at the flag; the listener's own answer decides.
NotificationResult<void> dismiss(const Platform& platform, std::uint32_t id) {
    auto listener = obtain_listener(platform);
    if (!listener) {
        return std::unexpected(listener.error());
    }
    if (auto removed = (*listener)->remove_notification(id); !removed) {
        return failure("Failed to dismiss notification: ", removed.error());
    }
    return {};
}

// Asks for access anew instead of relying on the flag, then searches the full list. Unlike the
// listing it sets no limit, so a notification beyond the first ten positions is found too.
NotificationResult<void> activate_by_notification(const Platform& platform, std::uint32_t id) {
    auto listener = obtain_listener(platform);
    if (!listener) {
        return std::unexpected(listener.error());
    }
    auto status = request_notification_access(**listener);
    if (!status) {
        return std::unexpected(status.error());
    }
    if (*status != NotificationAccessStatus::allowed) {
        return std::unexpected(std::string("Notification access not granted"));
    }
    auto entries = fetch_notification_list(**listener);
    if (!entries) {
        return std::unexpected(entries.error());
    }
    std::shared_ptr<UserNotification> found;
    for (const auto& entry : *entries) {
        if (notification_id_or_zero(*entry.notification) == id) {
            found = entry.notification;
            // Should two entries carry the same id, the first in the platform's order wins.
            break;
        }
    }
    if (!found) {
        return std::unexpected("Notification " + std::to_string(id) + " not found");
    }
    auto app = found->app_info();
    if (!app) {
        return failure("Failed to get app info: ", app.error());
    }
    // The id carries an error of its own, so it can be unreadable although the app info was
    // obtained.
    if (!app->app_user_model_id) {
        return failure("AppUserModelId not available: ", app->app_user_model_id.error());
    }
    if (app->app_user_model_id->empty()) {
        return std::unexpected(std::string("AppUserModelId is empty"));
    }
    return launch_by_app_id(platform, *app->app_user_model_id);
}

NotificationResult<void> activate_by_app_id(const Platform& platform, const std::string& aumid) {
    // launch_by_app_id does not check for an empty id; its callers do so first, here and in
    // activate_by_notification.
    if (aumid.empty()) {
        return std::unexpected(std::string("AUMID is empty"));
    }
    return launch_by_app_id(platform, aumid);
}

NotificationResult<void> launch_by_app_id(const Platform& platform, const std::string& app_id) {
    // Without a launcher no attempt is made, and this initial value is the code that the failure
    // text reports.
    ShellCode code = kShellNoAssociation;
    if (platform.launcher) {
        // Letting the started application take the foreground is best effort.
        (void)platform.launcher->allow_set_foreground();
        if (shell_opened(platform.launcher->open_app(app_id))) {
            return {};
        }
        // Only this second attempt's code is kept for the failure text; the code of the direct
        // attempt is dropped.
        code = platform.launcher->open_app_through_shell(app_id);
        if (shell_opened(code)) {
            return {};
        }
    }
    return std::unexpected("Failed to activate app (ShellExecute returned " + std::to_string(code) + ")");
}

}  // namespace torvel
