/*
 * Moves a snapshot envelope between memory and a single JSON file in the data folder. Export
 * validates, encodes and checks the size before it creates the folder and replaces the file, so a
 * refused envelope leaves the disk untouched. Import goes the other way: it reads under the same
 * size limit, parses, validates and returns the envelope only on request. An invalid envelope is
 * an ordinary result carrying its validation, while failures travel as error text.
 */
#include "productivity/productivity_backup.hpp"

#include <system_error>

namespace torvel {

std::filesystem::path backup_file_path(const std::filesystem::path& data_folder) {
    return data_folder / kBackupFileName;
}

std::expected<BackupValidation, std::string> export_backup(const std::filesystem::path& data_folder,
                                                           const SnapshotEnvelope& envelope, files::FileSteps& steps) {
    BackupValidation validation = validate_envelope(envelope);
    if (!validation.valid) return validation;
    const std::string text = encode_envelope(envelope);
    // The import reads no more than this, so a larger file could never come back.
    if (text.size() > kBackupTextSizeLimit) {
        return std::unexpected("The backup would be " + std::to_string(text.size()) + " bytes, more than the " +
                               std::to_string(kBackupTextSizeLimit) + " bytes a backup file may hold");
    }
    if (auto created = steps.create_folder(data_folder); !created) {
        return std::unexpected(files::os_error_text(created.error()));
    }
    if (auto written = files::replace_file(backup_file_path(data_folder), text, files::Access::owner_only, steps);
        !written) {
        return std::unexpected(files::os_error_text(written.error().error));
    }
    return validation;
}

std::expected<BackupImportResult, std::string> import_backup(const std::filesystem::path& data_folder,
                                                             ImportMode mode) {
    const std::filesystem::path file = backup_file_path(data_folder);
    // A file that cannot even be looked at counts as absent.
    std::error_code query_error;
    if (!std::filesystem::exists(file, query_error) || query_error) {
        // Having no backup yet is an answer, not a failure, so callers get a validation to show
        // instead of an error.
        return BackupImportResult{.validation = missing_backup_validation(), .snapshot = std::nullopt};
    }

    auto text = files::read_text_file(file, kBackupTextSizeLimit);
    if (!text) return std::unexpected(text.error().text());
    auto envelope = parse_envelope_text(*text);
    if (!envelope) return std::unexpected(envelope.error());

    BackupImportResult result{.validation = validate_envelope(*envelope), .snapshot = std::nullopt};
    // The validation is taken from the envelope above, before this line moves the envelope away.
    if (result.validation.valid && mode == ImportMode::apply) result.snapshot = std::move(*envelope);
    return result;
}

}  // namespace torvel
