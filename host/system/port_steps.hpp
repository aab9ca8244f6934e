#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform_error.hpp"

namespace torvel::system {

// "Failed to get volume interface: The device is gone (0x88890004)".
[[nodiscard]] std::string failure_text(std::string_view prefix, const PlatformError& error);

// What a service reports when the platform offers no port for a facility.
[[nodiscard]] PlatformError missing_facility(std::string_view facility);

// A step that succeeds but hands back no object counts as a failure with
// code 0 and no message.
template <typename T>
[[nodiscard]] PlatformResult<std::unique_ptr<T>> require_object(PlatformResult<std::unique_ptr<T>> result) {
    if (result && !*result) {
        return std::unexpected(PlatformError{});
    }
    return result;
}

}  // namespace torvel::system
