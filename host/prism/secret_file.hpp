#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <vector>

#include "platform/platform_error.hpp"

namespace torvel::prism {

// Small file operations for the key file. Failures carry the system's
// description and error number.

struct ReadFailure {
    enum class Kind { missing, too_large, failed };
    Kind kind;
    PlatformError error;
};

// Reads a whole file whose size must stay below `size_limit`; the size is
// checked before anything is read, so an oversized file is never loaded.
[[nodiscard]] std::expected<std::vector<std::uint8_t>, ReadFailure> read_file(const std::filesystem::path& path,
                                                                             std::uint64_t size_limit);

// Replaces the file's content in one step: the bytes go to a sibling
// temporary file readable only by the owner, which is then renamed over the
// target. Readers see the old or the new content, never a part.
[[nodiscard]] PlatformResult<void> write_file_replacing(const std::filesystem::path& path,
                                                        std::span<const std::uint8_t> content);

// Deletes the file; a file that does not exist counts as deleted.
[[nodiscard]] PlatformResult<void> remove_file(const std::filesystem::path& path);

// Creates the folder and every missing parent.
[[nodiscard]] PlatformResult<void> create_folder(const std::filesystem::path& folder);

}  // namespace torvel::prism
