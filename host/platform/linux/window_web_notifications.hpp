#pragma once

#include <webkit2/webkit2.h>

#include <memory>

namespace torvel::linux_platform {

// Lets the page show desktop notifications: the permission request is
// granted for the application's own origin, and each notification the page
// shows goes to the desktop's notification server over D-Bus. Clicking one
// tells the page and brings the overlay window forward.
class WebNotifications {
public:
    WebNotifications(GtkWindow* window, WebKitWebContext* context, WebKitWebView* view);
    ~WebNotifications();
    WebNotifications(const WebNotifications&) = delete;
    WebNotifications& operator=(const WebNotifications&) = delete;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace torvel::linux_platform
