#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "notifications/notification_records.hpp"
#include "platform/notification_port.hpp"

namespace torvel {

struct Platform;

template <typename T>
using NotificationResult = std::expected<T, std::string>;

// At most this many entries of the platform's list are examined by get_notifications.
inline constexpr std::size_t kListedNotifications = 10;

// A notification of the fetched list together with its position there.
struct ListedNotification {
    std::size_t position = 0;
    std::shared_ptr<UserNotification> notification;
};

[[nodiscard]] NotificationResult<std::shared_ptr<NotificationListener>> obtain_listener(const Platform& platform);

// Asks for access, waits for the answer and records it in the access flag.
[[nodiscard]] NotificationResult<NotificationAccessStatus> request_notification_access(NotificationListener& listener);

// The current notifications in the platform's order; entries that cannot be
// read are skipped and a list whose size cannot be read is empty. Only the
// first `limit` positions are looked at.
[[nodiscard]] NotificationResult<std::vector<ListedNotification>> fetch_notification_list(
    NotificationListener& listener, std::optional<std::size_t> limit = std::nullopt);

// The id a notification is found by; an unreadable id counts as 0.
[[nodiscard]] std::uint32_t notification_id_or_zero(UserNotification& notification);

[[nodiscard]] NotificationResult<bool> check_access(const Platform& platform);
[[nodiscard]] NotificationResult<std::vector<NotificationInfo>> list_notifications(const Platform& platform);
[[nodiscard]] NotificationResult<void> dismiss(const Platform& platform, std::uint32_t id);
[[nodiscard]] NotificationResult<void> activate_by_notification(const Platform& platform, std::uint32_t id);
[[nodiscard]] NotificationResult<void> activate_by_app_id(const Platform& platform, const std::string& aumid);

// Starts an application by its id: directly first, then through the shell;
// fails with "Failed to activate app (ShellExecute returned {code})".
[[nodiscard]] NotificationResult<void> launch_by_app_id(const Platform& platform, const std::string& app_id);

}  // namespace torvel
