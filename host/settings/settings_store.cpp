/*
 * Moves the settings record between memory and settings.json, through read_settings_text on the
 * way in and settings_file_text on the way out. Loading and peeking take the same steps until the
 * text proves damaged: load_settings_file then reports it and moves the file away, while
 * peek_settings_file changes nothing on disk. No record is cached, so each load or peek looks at
 * the disk again.
 */
#include "settings/settings_store.hpp"

#include <cstdio>
#include <system_error>

#include "platform/durable_file.hpp"
#include "settings/settings_text_reader.hpp"

namespace torvel {

void write_to_standard_error(std::string_view line) {
    // A string view need not end in a zero byte, so its length is passed as the precision, which
    // printf takes as an int.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::filesystem::path settings_file_path(const std::filesystem::path& data_folder) {
    return data_folder / kSettingsFileName;
}

std::expected<AppSettings, std::string> load_settings_file(const std::filesystem::path& data_folder,
                                                           const DiagnosticWriter& diagnostics) {
    const std::filesystem::path file = settings_file_path(data_folder);
    std::error_code query_error;
    if (!std::filesystem::exists(file, query_error) || query_error) return AppSettings{};

    // The size limit applies while reading, so an oversized file is returned as an error and never
    // reaches the branch that sets damaged files aside.
    auto text = files::read_text_file(file, kSettingsTextSizeLimit);
    if (!text) return std::unexpected(text.error().text());

    auto settings = read_settings_text(*text);
    if (settings) return *settings;

    // The damaged file is kept for the user to inspect, and not rewritten:
    // the next save creates a fresh one.
    const std::filesystem::path corrupt = data_folder / kSettingsCorruptFileName;
    diagnostics("[TORVEL] settings.json is corrupt (" + settings.error() + "); preserved as " + corrupt.string() +
                " and loading defaults");
    (void)files::rename_file(file, corrupt);
    return AppSettings{};
}

// An empty answer covers a missing, an unreadable and a damaged file alike; a caller that needs
// the reason has to use load_settings_file.
std::optional<AppSettings> peek_settings_file(const std::filesystem::path& data_folder) {
    const std::filesystem::path file = settings_file_path(data_folder);
    std::error_code query_error;
    if (!std::filesystem::exists(file, query_error) || query_error) return std::nullopt;
    auto text = files::read_text_file(file, kSettingsTextSizeLimit);
    if (!text) return std::nullopt;
    auto settings = read_settings_text(*text);
    if (!settings) return std::nullopt;
    return *settings;
}

std::expected<void, std::string> save_settings_file(const std::filesystem::path& data_folder,
                                                    const AppSettings& settings) {
    // The folder comes first because a load creates nothing, so the first save may find no data
    // folder.
    if (auto created = files::create_folder(data_folder); !created) {
        return std::unexpected(files::os_error_text(created.error()));
    }
    if (auto replaced = files::replace_file(settings_file_path(data_folder), settings_file_text(settings),
                                            files::Access::owner_only);
        !replaced) {
        return std::unexpected(files::os_error_text(replaced.error().error));
    }
    return {};
}

}  // namespace torvel
