#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/json.hpp"

namespace torvel {

// The shape of the settings record, as the readers check it: every field's
// kind, and for the groups their known keys. The file reader checks values
// while it streams the text (so it can say where a fault is); the command
// reader checks an already parsed argument. Both use this one description.
enum class FieldKind { boolean, string, u32, f64, group };

struct SchemaNode {
    // Declared here and defaulted in the source file: an implicit constructor
    // would be checked while the node's own type is still being completed
    // (through the children), which clang refuses.
    SchemaNode();

    FieldKind kind = FieldKind::group;
    std::vector<std::pair<std::string_view, SchemaNode>> children;

    // The node for a known key of a group; nullptr for a key the record does not know.
    [[nodiscard]] const SchemaNode* child(std::string_view key) const;
};

// The whole record's description (the root is a group).
[[nodiscard]] const SchemaNode& settings_schema();

// Why `value` does not fit `kind` ("invalid type: floating point `94.5`,
// expected u32"), or nothing when it fits. Containers are judged by their
// kind only; pass an empty object or array for them.
[[nodiscard]] std::optional<std::string> describe_mismatch(FieldKind kind, const Json& value);

}  // namespace torvel
