#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "platform/durable_file.hpp"
#include "productivity/backup_envelope.hpp"
#include "productivity/backup_validation.hpp"

namespace torvel {

inline constexpr const char* kBackupFileName = "productivity-backup.json";

// Whether an import hands the file's envelope back to be applied.
enum class ImportMode { preview, apply };

[[nodiscard]] std::filesystem::path backup_file_path(const std::filesystem::path& data_folder);

// Writes the envelope as the one backup file when it is valid; an invalid
// envelope is answered with its validation and nothing is written. The
// previous backup stays intact until the new one is complete on disk. Errors
// are the system's text ("No space left on device (os error 28)").
[[nodiscard]] std::expected<BackupValidation, std::string> export_backup(const std::filesystem::path& data_folder,
                                                                         const SnapshotEnvelope& envelope,
                                                                         files::FileSteps& steps);

// Reads and validates the backup file. It changes nothing; the envelope is
// returned only for a valid file in apply mode.
[[nodiscard]] std::expected<BackupImportResult, std::string> import_backup(const std::filesystem::path& data_folder,
                                                                           ImportMode mode);

}  // namespace torvel
