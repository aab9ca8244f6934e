#pragma once

namespace torvel {

// The process-wide "notification access granted" flag: false at start, set
// by every access request (true exactly when the platform answered Allowed)
// and read by get_notifications. Written and read from any thread without
// further ordering; last writer wins.
[[nodiscard]] bool notification_access_granted();
void set_notification_access(bool granted);

}  // namespace torvel
