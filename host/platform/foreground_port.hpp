#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/platform_error.hpp"

namespace torvel {

// The window that has the user's focus and the process behind it.
class ForegroundPort {
public:
    virtual ~ForegroundPort() = default;
    // An opaque handle of the foreground window, or none.
    [[nodiscard]] virtual std::optional<std::uint64_t> foreground_window() = 0;
    // The window's title as UTF-8 (possibly with invalid sequences); empty
    // when it has none or it cannot be read.
    [[nodiscard]] virtual std::string window_title(std::uint64_t window) = 0;
    // The owning process id, 0 when unknown.
    [[nodiscard]] virtual std::uint32_t window_process_id(std::uint64_t window) = 0;
    // The application id the window system reports for the window (a
    // Wayland app_id such as "org.example.Player"); empty when it has none.
    // It names the application where the process id is unknown.
    [[nodiscard]] virtual std::string application_id(std::uint64_t) { return {}; }
    // The full path of the process's executable; fails when the process
    // cannot be opened or queried.
    [[nodiscard]] virtual PlatformResult<std::string> process_image_path(std::uint32_t process_id) = 0;
};

}  // namespace torvel
