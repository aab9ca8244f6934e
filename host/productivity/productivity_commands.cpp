/*
 * Turns command arguments into backup calls and their results into JSON. Each handler reads its
 * argument first and returns at once if that fails; validating and exporting share one reader, so
 * a bad snapshot is described alike apart from the command's name. A snapshot that decodes but is
 * not valid still makes a successful command, with the refusal inside the JSON.
 */
#include "productivity/productivity_commands.hpp"

#include "productivity/productivity_backup.hpp"

namespace torvel {

namespace {

constexpr std::string_view kSnapshotKey = "snapshot";

// The snapshot argument is a record: a null or other non-object value gets the
// record decoder's description, a missing key the bridge's missing-key text.
std::expected<SnapshotEnvelope, std::string> snapshot_argument(const CommandArgs& args) {
    const Json& raw = args.raw();
    if (!raw.is_object() || !raw.contains(kSnapshotKey)) {
        // Called for its missing-key message. If it yields a value after all there is no error to
        // read, so a plain "missing" stands in.
        auto missing = args.json(kSnapshotKey);
        return std::unexpected(missing ? args.invalid(kSnapshotKey, "missing") : missing.error());
    }
    auto envelope = decode_envelope(raw.at(kSnapshotKey));
    if (!envelope) return std::unexpected(args.invalid(kSnapshotKey, envelope.error()));
    return envelope;
}

}  // namespace

CommandResult validate_productivity_snapshot(CommandContext&, const CommandArgs& args) {
    auto envelope = snapshot_argument(args);
    if (!envelope) return std::unexpected(envelope.error());
    return validation_to_json(validate_envelope(*envelope));
}

CommandResult export_productivity_backup(CommandContext& context, const CommandArgs& args) {
    auto envelope = snapshot_argument(args);
    if (!envelope) return std::unexpected(envelope.error());
    auto validation = export_backup(context.data_folder, *envelope, files::system_file_steps());
    if (!validation) return std::unexpected(validation.error());
    return validation_to_json(*validation);
}

CommandResult import_productivity_backup(CommandContext& context, const CommandArgs& args) {
    auto apply = args.boolean("apply");
    if (!apply) return std::unexpected(apply.error());
    // Without the flag set, the caller learns whether the file is valid but does not get its
    // contents.
    auto result = import_backup(context.data_folder, *apply ? ImportMode::apply : ImportMode::preview);
    if (!result) return std::unexpected(result.error());
    return import_result_to_json(*result);
}

}  // namespace torvel
