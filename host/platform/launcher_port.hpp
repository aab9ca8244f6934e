#pragma once

#include <cstdint>
#include <string_view>

#include "platform/platform_error.hpp"

namespace torvel {

// The outcome of a launch, in the shell's convention: a value above 32 means
// the target was opened; anything else is the reason it was not.
using ShellCode = std::int64_t;

inline constexpr ShellCode kShellOpened = 42;
inline constexpr ShellCode kShellFileNotFound = 2;
inline constexpr ShellCode kShellAccessDenied = 5;
inline constexpr ShellCode kShellNoAssociation = 31;

[[nodiscard]] inline bool shell_opened(ShellCode code) { return code > 32; }

// Starts applications and opens addresses the way the desktop shell does.
class LauncherPort {
public:
    virtual ~LauncherPort() = default;
    // Lets the application about to start take the foreground.
    [[nodiscard]] virtual PlatformResult<void> allow_set_foreground() = 0;
    // Opens the application with this id directly.
    [[nodiscard]] virtual ShellCode open_app(std::string_view app_id) = 0;
    // Asks the desktop shell to find and open the application with this id,
    // the second way when the direct one was refused.
    [[nodiscard]] virtual ShellCode open_app_through_shell(std::string_view app_id) = 0;
    // Opens an address with the user's default handler (a web page in the browser).
    [[nodiscard]] virtual ShellCode open_uri(std::string_view uri) = 0;
};

}  // namespace torvel
