// The backup envelope reader: the text of productivity-backup.json either
// fails with the decoder's description or yields an envelope that is written
// back and read again unchanged, with its state untouched.
#include "core/json_limits.hpp"
#include "fuzz_target.hpp"
#include "productivity/backup_envelope.hpp"
#include "productivity/backup_validation.hpp"

namespace torvel::fuzz {

namespace {

constexpr std::string_view kTarget = "backup_envelope";

bool same_envelope(const SnapshotEnvelope& a, const SnapshotEnvelope& b) {
    return a.schema_version == b.schema_version && a.exported_at == b.exported_at && a.state == b.state;
}

}  // namespace

void backup_envelope_entry(Input input) {
    const std::string_view text = as_text(input);

    auto envelope = parse_envelope_text(text);
    if (auto problem = json_limit_problem(text, JsonLimits{.max_bytes = kBackupTextSizeLimit})) {
        require(!envelope && envelope.error() == *problem, kTarget, "a text past the limits was not refused with why");
        return;
    }
    if (!envelope) {
        require(!envelope.error().empty(), kTarget, "a refused envelope has no description");
        return;
    }

    const std::string written = encode_envelope(*envelope);
    auto again = parse_envelope_text(written);
    require(again.has_value(), kTarget, "the reader refuses what the export wrote");
    require(same_envelope(*again, *envelope), kTarget, "an envelope changed on its way through the file");

    // The export and validation commands get the envelope as a parsed
    // argument; that path must read it the same way.
    auto decoded = decode_envelope(envelope_to_json(*envelope));
    require(decoded.has_value() && same_envelope(*decoded, *envelope), kTarget,
            "decode_envelope disagrees with the file reader");

    const BackupValidation validation = validate_envelope(*envelope);
    require(validation.valid == (envelope->schema_version == kBackupSchemaVersion), kTarget,
            "validity does not follow the schema version alone");
    (void)validation_to_json(validation).dump();
}

}  // namespace torvel::fuzz

TORVEL_FUZZ_TARGET(torvel::fuzz::backup_envelope_entry)
