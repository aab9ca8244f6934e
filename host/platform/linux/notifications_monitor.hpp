#pragma once

#include <memory>

#include "platform/notification_port.hpp"

namespace torvel::linux_platform {

// The desktop's notifications, observed rather than served: a private
// monitor connection to the session bus sees every Notify call to the
// notification server and its reply (which carries the id), and every
// NotificationClosed signal. Access is allowed when the monitor can be set
// up. Removing a notification asks the server to close it.
[[nodiscard]] std::shared_ptr<NotificationPort> make_linux_notification_port();

}  // namespace torvel::linux_platform
