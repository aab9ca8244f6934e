#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/json.hpp"

namespace torvel {

// Far above any real backup: an export comes from one command request, which
// is at most a few megabytes.
inline constexpr std::size_t kBackupTextSizeLimit = 16 * 1024 * 1024;

// The backup file's content and the argument of the export and validation
// commands. The host never looks inside `state`; it keeps it as a generic value
// whose objects are sorted maps, so the file always lists their keys in
// ascending byte order.
struct SnapshotEnvelope {
    std::uint32_t schema_version = 0;
    std::uint64_t exported_at = 0;
    nlohmann::json state;
};

// Reads an envelope from an already parsed value (a command argument). The
// error is the decoder's description ("missing field `state`", "invalid value:
// integer `-1`, expected u32", ...), to be wrapped by the caller.
[[nodiscard]] std::expected<SnapshotEnvelope, std::string> decode_envelope(const Json& value);

// Reads an envelope from the file's text. Besides the checks of
// decode_envelope, a field given twice, text that is not exactly one JSON
// value and text past the size or nesting limits are refused here, where the
// raw text is still visible.
[[nodiscard]] std::expected<SnapshotEnvelope, std::string> parse_envelope_text(std::string_view text);

// The file format: two-space indentation, one "key": value per line, fields in
// declaration order, no trailing line break.
[[nodiscard]] std::string encode_envelope(const SnapshotEnvelope& envelope);

// The envelope as a result record (fields in declaration order).
[[nodiscard]] Json envelope_to_json(const SnapshotEnvelope& envelope);

}  // namespace torvel
