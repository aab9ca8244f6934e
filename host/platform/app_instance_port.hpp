#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "platform/platform_error.hpp"

namespace torvel {

// How this process relates to the one TORVEL of the desktop session.
enum class InstanceRole {
    // This process is TORVEL for the session: later starts and desktop actions reach it.
    primary,
    // Another process already is; it was asked to activate, and this one should end.
    handed_over,
    // There is no session to be unique in (no session bus): this process runs on its own.
    alone,
};

// What the running instance is asked to do by later starts and by the
// desktop entry's actions. Called on the main thread.
struct InstanceRequests {
    // Another start of the program.
    std::function<void()> activate;
    // One of the exported actions, by name.
    std::function<void(std::string_view action)> action;
};

// The application's single instance on the desktop session, and its actions
// as the launcher (a dock, the application menu) offers them.
class AppInstancePort {
public:
    virtual ~AppInstancePort() = default;
    // Where requests go; set before claim(), and requests arrive only from the main loop.
    virtual void set_requests(InstanceRequests requests) = 0;
    // Claims the session's name for the application, offering these actions.
    // When another process holds it, that process is told to activate and
    // handed_over is answered once the request has left.
    [[nodiscard]] virtual PlatformResult<InstanceRole> claim(std::span<const std::string_view> actions) = 0;
    // Ends this instance with exit code 0 after the current main-loop turn,
    // so a request that asked for it is answered first.
    virtual void quit_soon() = 0;
};

}  // namespace torvel
