#pragma once

#include <memory>

#include "platform/key_protection_port.hpp"

namespace torvel::windows_platform {

// The Data Protection API for the current user: the blob is exactly what
// CryptProtectData returns (user scope, no prompt, no description, no extra
// entropy), so files written by earlier versions keep reading back.
[[nodiscard]] std::shared_ptr<KeyProtectionPort> make_windows_key_protection_port();

}  // namespace torvel::windows_platform
