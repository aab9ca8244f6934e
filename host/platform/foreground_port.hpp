#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform_error.hpp"

namespace torvel {

// The foreground window's facts, read together in one query.
struct FocusedWindow {
    // The title as UTF-8 (possibly with invalid sequences); empty when it has
    // none or it cannot be read.
    std::string title;
    // The owning process id, 0 when unknown.
    std::uint32_t process_id = 0;
    // The application id the window system reports (a Wayland app_id such as
    // "org.example.Player"); empty when it has none. It names the application
    // where the process id is unknown.
    std::string application_id;
};

// The window that has the user's focus and the process behind it.
class ForegroundPort {
public:
    virtual ~ForegroundPort() = default;
    // The foreground window, or none.
    [[nodiscard]] virtual std::optional<FocusedWindow> foreground_window() = 0;
    // The full path of the process's executable; fails when the process
    // cannot be opened or queried.
    [[nodiscard]] virtual PlatformResult<std::string> process_image_path(std::uint32_t process_id) = 0;
};

}  // namespace torvel
