#include "settings/settings_store.hpp"

#include <cstdio>
#include <system_error>

#include "settings/file_steps.hpp"
#include "settings/settings_text_reader.hpp"

namespace torvel {

namespace files = settings_files;

void write_to_standard_error(std::string_view line) {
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

    auto text = files::read_text_file(file);
    if (!text) return std::unexpected(text.error());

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

std::optional<AppSettings> peek_settings_file(const std::filesystem::path& data_folder) {
    const std::filesystem::path file = settings_file_path(data_folder);
    std::error_code query_error;
    if (!std::filesystem::exists(file, query_error) || query_error) return std::nullopt;
    auto text = files::read_text_file(file);
    if (!text) return std::nullopt;
    auto settings = read_settings_text(*text);
    if (!settings) return std::nullopt;
    return *settings;
}

std::expected<void, std::string> save_settings_file(const std::filesystem::path& data_folder,
                                                    const AppSettings& settings) {
    std::error_code folder_error;
    std::filesystem::create_directories(data_folder, folder_error);
    if (folder_error) return std::unexpected(files::os_error_text(folder_error.value()));

    const std::filesystem::path file = settings_file_path(data_folder);
    const std::filesystem::path temporary = data_folder / kSettingsTempFileName;
    if (auto written = files::write_file_synced(temporary, settings_file_text(settings)); !written) {
        return written;
    }
    if (auto renamed = files::rename_file(temporary, file); !renamed) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return renamed;
    }
    files::sync_folder(data_folder);
    return {};
}

}  // namespace torvel
