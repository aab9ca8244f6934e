#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/host_wording.hpp"
#include "core/json.hpp"
#include "platform/notification_port.hpp"

namespace torvel {

// The app name used when the platform gives none.
inline constexpr const char* kUnknownNotificationApp = "Windows App";
inline constexpr const char* kUnknownNotificationAppLinux = "Unknown App";
inline constexpr std::int64_t kOneDayMs = 86400000;
inline constexpr std::int64_t kOneMinuteMs = 60000;

struct NotificationInfo {
    std::uint32_t id = 0;
    std::string app_name;
    std::string title;
    std::string body;
    std::uint64_t timestamp = 0;
    std::optional<std::string> aumid;
};

[[nodiscard]] Json to_json(const NotificationInfo& info);

// Milliseconds since 1970-01-01 UTC now; 0 when the clock is before that.
[[nodiscard]] std::int64_t current_time_ms();

// Converts one platform notification found at `position` of its list.
// Nothing comes back for a notification without any non-empty text. A
// creation time that is unusable (not after 1970, or more than a day ahead
// of `now_ms`) gives now minus one minute per list position instead, so such
// entries keep their order.
[[nodiscard]] std::optional<NotificationInfo> convert_notification(UserNotification& notification,
                                                                   std::size_t position, std::int64_t now_ms,
                                                                   HostWording wording = HostWording::windows);

}  // namespace torvel
