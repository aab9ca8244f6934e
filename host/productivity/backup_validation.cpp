/*
 * Judges a backup envelope by its schema version and turns the verdict, with or without a
 * snapshot, into JSON records.
 */
#include "productivity/backup_validation.hpp"

namespace torvel {

BackupValidation validate_envelope(const SnapshotEnvelope& envelope) {
    // A default BackupValidation is valid and has no conflicts. Version 2 instead gives
    // "Unsupported schema version 2 (expected 1)."
    if (envelope.schema_version == kBackupSchemaVersion) return {};
    return BackupValidation{
        .valid = false,
        .conflicts = {{"version_mismatch", "Unsupported schema version " + std::to_string(envelope.schema_version) +
                                               " (expected " + std::to_string(kBackupSchemaVersion) + ")."}},
    };
}

BackupValidation missing_backup_validation() {
    return BackupValidation{
        .valid = false,
        .conflicts = {{"validation_error", "No productivity backup file found."}},
    };
}

Json validation_to_json(const BackupValidation& validation) {
    // Starts as an array so that a valid result still carries `conflicts`, as an empty list.
    Json conflicts = Json::array();
    for (const auto& conflict : validation.conflicts) {
        Json record = Json::object();
        record["reason"] = conflict.reason;
        record["message"] = conflict.message;
        conflicts.push_back(std::move(record));
    }
    Json record = Json::object();
    record["valid"] = validation.valid;
    record["conflicts"] = std::move(conflicts);
    return record;
}

Json import_result_to_json(const BackupImportResult& result) {
    Json record = Json::object();
    record["validation"] = validation_to_json(result.validation);
    // The snapshot is written whatever the verdict says; whether an invalid one is included is up
    // to whoever fills the result.
    if (result.snapshot) record["snapshot"] = envelope_to_json(*result.snapshot);
    return record;
}

}  // namespace torvel
