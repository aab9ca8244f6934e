#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

namespace torvel::settings_files {

// Thin file-system steps over the POSIX calls. Each failure is the system's
// text with its number, e.g. "Is a directory (os error 21)".

[[nodiscard]] std::string os_error_text(int code);

[[nodiscard]] bool is_valid_utf8(std::string_view text);

// The whole file as text; text that is not valid UTF-8 fails.
[[nodiscard]] std::expected<std::string, std::string> read_text_file(const std::filesystem::path& file);

// Creates or truncates the file, writes all of `content` and flushes it to the disk.
[[nodiscard]] std::expected<void, std::string> write_file_synced(const std::filesystem::path& file,
                                                                 std::string_view content);

[[nodiscard]] std::expected<void, std::string> rename_file(const std::filesystem::path& from,
                                                           const std::filesystem::path& to);

// Makes a finished rename itself durable; best effort.
void sync_folder(const std::filesystem::path& folder);

}  // namespace torvel::settings_files
