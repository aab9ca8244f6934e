#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/pending_operation.hpp"
#include "platform/platform_error.hpp"

namespace torvel {

// The platform's access status values.
enum class NotificationAccessStatus : std::uint8_t { unspecified = 0, allowed = 1, denied = 2 };

// The platform's change kinds; everything but added is handled alike.
enum class NotificationChangeKind : std::uint8_t { added = 0, removed = 1 };

// The error a subscription answers where the platform has no change events.
inline constexpr std::uint32_t kElementNotFound = 0x80070490;

// Offset between the platform's creation times (100-nanosecond ticks since
// 1601-01-01 UTC) and the Unix epoch, in ticks.
inline constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000;

// How a notification's texts are written: plain text, or the notification
// markup (tags and entities) of servers that accept it.
enum class NotificationTextFormat : std::uint8_t { plain, markup };

struct NotificationAppInfo {
    PlatformResult<std::string> display_name = std::string{};
    PlatformResult<std::string> app_user_model_id = std::string{};
};

// One notification as the platform holds it. Each read may fail on its own.
class UserNotification {
public:
    virtual ~UserNotification() = default;
    [[nodiscard]] virtual PlatformResult<std::uint32_t> id() = 0;
    [[nodiscard]] virtual PlatformResult<NotificationAppInfo> app_info() = 0;
    // The text elements of the notification's first readable binding, in
    // order; an element that cannot be read is nullopt. An error means the
    // path to the texts failed.
    [[nodiscard]] virtual PlatformResult<std::vector<std::optional<std::string>>> text_elements() = 0;
    // 100-nanosecond ticks since 1601-01-01 UTC.
    [[nodiscard]] virtual PlatformResult<std::int64_t> creation_time() = 0;
    [[nodiscard]] virtual NotificationTextFormat text_format() { return NotificationTextFormat::plain; }
};

class UserNotificationList {
public:
    virtual ~UserNotificationList() = default;
    [[nodiscard]] virtual PlatformResult<std::size_t> size() = 0;
    // A slot may hold no notification (null).
    [[nodiscard]] virtual PlatformResult<std::shared_ptr<UserNotification>> at(std::size_t index) = 0;
};

// What the platform reports with a change; either part may be unreadable.
struct NotificationChange {
    PlatformResult<NotificationChangeKind> kind = NotificationChangeKind::removed;
    PlatformResult<std::uint32_t> id = 0u;
};

// Runs on a platform thread for every change; nullopt when the platform gave
// no details with it.
using NotificationChangeHandler = std::function<void(const std::optional<NotificationChange>& change)>;

// The user's notification listener.
class NotificationListener {
public:
    virtual ~NotificationListener() = default;
    [[nodiscard]] virtual PlatformResult<Pending<NotificationAccessStatus>> request_access() = 0;
    // The current toast notifications, in the platform's order (newest first).
    [[nodiscard]] virtual PlatformResult<Pending<std::shared_ptr<UserNotificationList>>> get_notifications() = 0;
    [[nodiscard]] virtual PlatformResult<void> remove_notification(std::uint32_t id) = 0;
    // The handler stays registered for the life of the process.
    [[nodiscard]] virtual PlatformResult<void> subscribe(NotificationChangeHandler handler) = 0;
};

class NotificationPort {
public:
    virtual ~NotificationPort() = default;
    // The current user's listener.
    [[nodiscard]] virtual PlatformResult<std::shared_ptr<NotificationListener>> current_listener() = 0;
};

}  // namespace torvel
