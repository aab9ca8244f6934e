/*
 * Derives a tree of field kinds from the C++ types of the settings record and judges JSON values
 * against one kind at a time. schema_of builds the tree by recursing through for_each_field, and
 * settings_schema keeps the one result. Nothing here walks a JSON document: a caller descends with
 * child() and asks describe_mismatch about each value it meets.
 */
#include "settings/settings_schema.hpp"

#include <cstdint>
#include <limits>

#include "core/command_args.hpp"
#include "settings/settings_fields.hpp"

namespace torvel {

namespace {

using settings_fields::Group;

// Only the type of `value` shapes the node; the object is needed just to reach its members. Types
// are matched exactly, so a plain int field would not pass as u32.
template <class T>
SchemaNode schema_of(const T& value) {
    SchemaNode node;
    if constexpr (Group<T>) {
        node.kind = FieldKind::group;
        settings_fields::for_each_field(value, [&](const char* name, const auto& field) {
            node.children.emplace_back(name, schema_of(field));
        });
    } else if constexpr (std::is_same_v<T, bool>) {
        node.kind = FieldKind::boolean;
    } else if constexpr (std::is_same_v<T, std::string>) {
        node.kind = FieldKind::string;
    } else if constexpr (std::is_same_v<T, std::uint32_t>) {
        node.kind = FieldKind::u32;
    } else {
        // The condition depends on T, so it is checked only when a field type reaches this branch.
        static_assert(std::is_same_v<T, double>, "a settings field of an unknown kind");
        node.kind = FieldKind::f64;
    }
    return node;
}

const char* expected_text(FieldKind kind) {
    switch (kind) {
        case FieldKind::boolean:
            return "a boolean";
        case FieldKind::string:
            return "a string";
        case FieldKind::u32:
            return "u32";
        case FieldKind::f64:
            return "f64";
        case FieldKind::group:
            return "an object";
    }
    return "a value";
}

std::string wrong_type(const Json& value, FieldKind kind) {
    return "invalid type: " + describe_json_value(value) + ", expected " + expected_text(kind);
}

}  // namespace

SchemaNode::SchemaNode() = default;

// The pointer leads into `children` and holds only as long as that vector is unchanged.
const SchemaNode* SchemaNode::child(std::string_view key) const {
    for (const auto& [name, node] : children) {
        if (name == key) return &node;
    }
    return nullptr;
}

const SchemaNode& settings_schema() {
    // Built on the first call and kept until the program ends, so node pointers taken from it stay
    // usable between calls.
    static const SchemaNode schema = schema_of(AppSettings{});
    return schema;
}

std::optional<std::string> describe_mismatch(FieldKind kind, const Json& value) {
    switch (kind) {
        case FieldKind::boolean:
            if (value.is_boolean()) return std::nullopt;
            break;
        case FieldKind::string:
            if (value.is_string()) return std::nullopt;
            break;
        // Any number fits, so a speed written as 2 is accepted as well as 2.0.
        case FieldKind::f64:
            if (value.is_number()) return std::nullopt;
            break;
        case FieldKind::group:
            if (value.is_object()) return std::nullopt;
            break;
        case FieldKind::u32:
            // Compared at 64 bits before any narrowing: 4294967295 fits, 4294967296 is an invalid
            // value. 94.0 is stored as a float, so it passes both checks by and ends as a wrong
            // type.
            if (value.is_number_unsigned()) {
                if (value.get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
                return "invalid value: integer `" + value.dump() + "`, expected u32";
            }
            // Whole numbers below zero are the only ones stored as signed.
            if (value.is_number_integer()) return "invalid value: integer `" + value.dump() + "`, expected u32";
            break;
    }
    return wrong_type(value, kind);
}

}  // namespace torvel
