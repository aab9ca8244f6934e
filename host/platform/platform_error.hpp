#pragma once

#include <cstdint>
#include <expected>
#include <string>

namespace torvel {

// A failure reported by an operating-system facility. Ports return it; the
// services turn it into the user-facing text ("Failed to ...: {describe()}").
struct PlatformError {
    std::uint32_t code = 0;
    std::string message;

    // "message (0xXXXXXXXX)", or just "0xXXXXXXXX" when there is no message.
    [[nodiscard]] std::string describe() const;
};

template <typename T>
using PlatformResult = std::expected<T, PlatformError>;

[[nodiscard]] inline std::unexpected<PlatformError> platform_failure(std::uint32_t code, std::string message) {
    return std::unexpected(PlatformError{code, std::move(message)});
}

}  // namespace torvel
