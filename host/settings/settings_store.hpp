#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "settings/app_settings.hpp"

namespace torvel {

inline constexpr const char* kSettingsFileName = "settings.json";
inline constexpr const char* kSettingsCorruptFileName = "settings.json.corrupt";

// Where host diagnostic lines go; the application writes them to standard error.
using DiagnosticWriter = std::function<void(std::string_view line)>;
void write_to_standard_error(std::string_view line);

[[nodiscard]] std::filesystem::path settings_file_path(const std::filesystem::path& data_folder);

// Loads the record from the data folder. A missing file answers the defaults
// and creates nothing. A damaged file is set aside as settings.json.corrupt
// (replacing an older copy) with one diagnostic line, and the defaults are
// answered. A file that cannot be read fails with the system's error text.
[[nodiscard]] std::expected<AppSettings, std::string> load_settings_file(
    const std::filesystem::path& data_folder, const DiagnosticWriter& diagnostics = write_to_standard_error);

// Writes the whole record so that the file on disk is always either the old
// record or the new one, also across a crash or a power cut: the text goes to
// settings.json.tmp, is flushed to the disk, and is then renamed over
// settings.json. Failures are the system's error text.
[[nodiscard]] std::expected<void, std::string> save_settings_file(const std::filesystem::path& data_folder,
                                                                  const AppSettings& settings);

}  // namespace torvel
