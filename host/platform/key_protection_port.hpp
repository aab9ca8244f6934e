#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/platform_error.hpp"

namespace torvel {

// Encrypts small secrets for the current user so that only this user, on this
// machine, can read them back. The blob is opaque to the caller: it carries
// whatever the platform needs (nonce, key reference) and nothing else.
class KeyProtectionPort {
public:
    virtual ~KeyProtectionPort() = default;

    // Protects the given bytes. An empty blob is a valid answer here; the
    // caller decides what an empty result means.
    [[nodiscard]] virtual PlatformResult<std::vector<std::uint8_t>> protect(std::span<const std::uint8_t> plain) = 0;

    // Reverses protect(). Fails when the blob was damaged, was made for
    // another user or the protection key is unavailable (for example a
    // locked keyring).
    [[nodiscard]] virtual PlatformResult<std::string> unprotect(std::span<const std::uint8_t> blob) = 0;
};

}  // namespace torvel
