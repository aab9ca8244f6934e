#pragma once

#include <memory>

#include "platform/key_protection_port.hpp"

namespace torvel::linux_platform {

// Protects secrets with libsodium's secretbox under a 256-bit key that lives
// in the user's Secret Service keyring (created there on the first protect).
[[nodiscard]] std::shared_ptr<KeyProtectionPort> make_linux_key_protection_port();

}  // namespace torvel::linux_platform
