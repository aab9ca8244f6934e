#include "productivity/backup_envelope.hpp"

#include <limits>
#include <optional>
#include <vector>

#include "core/command_args.hpp"
#include "core/json_limits.hpp"

namespace torvel {

namespace {

constexpr std::string_view kSchemaVersionField = "schemaVersion";
constexpr std::string_view kExportedAtField = "exportedAt";
constexpr std::string_view kStateField = "state";
constexpr std::string_view kEnvelopeTypeName = "struct ProductivitySnapshotEnvelope";

// Decodes the object's fields in the order they were written, so the first
// bad field is the one reported; missing fields are reported afterwards in
// declaration order. `written_keys`, when known, lists every key as it
// appeared in the text, repeats included.
std::expected<SnapshotEnvelope, std::string> decode_object(const Json& object,
                                                           const std::vector<std::string>* written_keys) {
    if (!object.is_object()) {
        return std::unexpected("invalid type: " + describe_json_value(object) + ", expected " +
                               std::string(kEnvelopeTypeName));
    }

    std::vector<std::string> keys;
    if (written_keys != nullptr) {
        keys = *written_keys;
    } else {
        for (const auto& [key, value] : object.items()) keys.push_back(key);
    }

    SnapshotEnvelope envelope;
    bool has_version = false;
    bool has_exported_at = false;
    bool has_state = false;
    for (const auto& key : keys) {
        const Json& value = object.at(key);
        if (key == kSchemaVersionField) {
            if (has_version) return std::unexpected("duplicate field `" + key + "`");
            auto number = decode_unsigned(value, std::numeric_limits<std::uint32_t>::max(), "u32");
            if (!number) return std::unexpected(number.error());
            envelope.schema_version = static_cast<std::uint32_t>(*number);
            has_version = true;
        } else if (key == kExportedAtField) {
            if (has_exported_at) return std::unexpected("duplicate field `" + key + "`");
            auto number = decode_unsigned(value, std::numeric_limits<std::uint64_t>::max(), "u64");
            if (!number) return std::unexpected(number.error());
            envelope.exported_at = *number;
            has_exported_at = true;
        } else if (key == kStateField) {
            if (has_state) return std::unexpected("duplicate field `" + key + "`");
            envelope.state = nlohmann::json(value);
            has_state = true;
        }
        // Other fields are ignored, as for every record the host reads.
    }

    if (!has_version) return std::unexpected("missing field `" + std::string(kSchemaVersionField) + "`");
    if (!has_exported_at) return std::unexpected("missing field `" + std::string(kExportedAtField) + "`");
    if (!has_state) return std::unexpected("missing field `" + std::string(kStateField) + "`");
    return envelope;
}

}  // namespace

std::expected<SnapshotEnvelope, std::string> decode_envelope(const Json& value) {
    return decode_object(value, nullptr);
}

std::expected<SnapshotEnvelope, std::string> parse_envelope_text(std::string_view text) {
    // A file received from elsewhere may nest without end; the state is
    // copied and compared level by level, so the depth is checked first.
    // The top level's keys are recorded as they stream past, since the value
    // keeps only the last of two equal keys; deeper levels belong to `state`,
    // where repeats are allowed.
    std::vector<std::string> top_level_keys;
    auto document = read_json_text(text, JsonLimits{.max_bytes = kBackupTextSizeLimit},
                                   [&top_level_keys](const std::string& key) { top_level_keys.push_back(key); });
    if (!document) return std::unexpected(document.error());
    return decode_object(*document, document->is_object() ? &top_level_keys : nullptr);
}

Json envelope_to_json(const SnapshotEnvelope& envelope) {
    Json record = Json::object();
    record["schemaVersion"] = envelope.schema_version;
    record["exportedAt"] = envelope.exported_at;
    // Converting the sorted value keeps its keys in ascending order.
    record["state"] = Json(envelope.state);
    return record;
}

std::string encode_envelope(const SnapshotEnvelope& envelope) {
    // Text that was valid when it arrived cannot hold broken UTF-8, but the
    // writer must never throw inside a command, so it replaces instead.
    return envelope_to_json(envelope).dump(2, ' ', false, Json::error_handler_t::replace);
}

}  // namespace torvel
