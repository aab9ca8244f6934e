#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "productivity/backup_envelope.hpp"

namespace torvel {

inline constexpr std::uint32_t kBackupSchemaVersion = 1;

struct BackupConflict {
    std::string reason;   // machine-readable: "version_mismatch", "validation_error"
    std::string message;  // a sentence for the user
};

struct BackupValidation {
    bool valid = true;
    std::vector<BackupConflict> conflicts;
};

struct BackupImportResult {
    BackupValidation validation;
    std::optional<SnapshotEnvelope> snapshot;
};

// Only the schema version decides whether an envelope can be used; nothing
// inside `state` is examined.
[[nodiscard]] BackupValidation validate_envelope(const SnapshotEnvelope& envelope);

// The answer of an import that finds no backup file.
[[nodiscard]] BackupValidation missing_backup_validation();

[[nodiscard]] Json validation_to_json(const BackupValidation& validation);
// `snapshot` is left out of the record when there is none.
[[nodiscard]] Json import_result_to_json(const BackupImportResult& result);

}  // namespace torvel
