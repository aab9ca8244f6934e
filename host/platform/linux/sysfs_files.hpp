#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/platform_error.hpp"

namespace torvel::linux_platform {

// The root of the kernel's device tree: /sys, or the folder named by
// TORVEL_SYSFS_ROOT so tests can point the ports at a fake tree.
[[nodiscard]] std::filesystem::path sysfs_root();
[[nodiscard]] bool sysfs_root_overridden();

// A sysfs attribute's text without the trailing newline.
[[nodiscard]] PlatformResult<std::string> read_attribute(const std::filesystem::path& file);
// An attribute holding an unsigned number.
[[nodiscard]] PlatformResult<std::uint64_t> read_number(const std::filesystem::path& file);
[[nodiscard]] PlatformResult<void> write_attribute(const std::filesystem::path& file, const std::string& value);

// An error from errno, as "strerror (0x...)".
[[nodiscard]] PlatformError errno_error(int error_number);

}  // namespace torvel::linux_platform
