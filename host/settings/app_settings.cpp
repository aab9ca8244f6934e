/*
 * Converts the settings record to JSON and back by visiting its fields, so the fields are not
 * listed again here. Decoding takes two passes: the whole value is checked against the schema,
 * then copied over a record that starts with the defaults. That order matters, because the copying
 * pass does no checks of its own.
 */
#include "settings/app_settings.hpp"

#include "settings/settings_fields.hpp"
#include "settings/settings_schema.hpp"

namespace torvel {

namespace {

using settings_fields::Group;

template <class T>
Json encode_value(const T& value) {
    if constexpr (Group<T>) {
        Json object = Json::object();
        settings_fields::for_each_field(value, [&](const char* name, const auto& field) {
            object[name] = encode_value(field);
        });
        return object;
    } else {
        return Json(value);
    }
}

// Checks a parsed value against its schema node; unknown keys are skipped.
std::expected<void, std::string> check(const Json& value, const SchemaNode& node) {
    // The kind is tested before the children, so a number in place of a group is refused before
    // its items are walked.
    if (auto problem = describe_mismatch(node.kind, value)) return std::unexpected(*problem);
    if (node.kind != FieldKind::group) return {};
    for (const auto& [key, child] : value.items()) {
        if (const SchemaNode* known = node.child(key)) {
            // The first mismatch ends the walk, and its text is passed up without the key's name.
            if (auto checked = check(child, *known); !checked) return checked;
        }
    }
    return {};
}

// Reads an already checked value into the record; absent keys keep the defaults.
template <class T>
void read_value(const Json& value, T& out) {
    // Groups recurse, so a partly filled group keeps the defaults of its absent fields.
    if constexpr (Group<T>) {
        settings_fields::for_each_field(out, [&](const char* name, auto& field) {
            if (auto found = value.find(name); found != value.end()) read_value(*found, field);
        });
    } else {
        out = value.get<T>();
    }
}

}  // namespace

Json encode_settings(const AppSettings& settings) {
    return encode_value(settings);
}

std::string settings_file_text(const AppSettings& settings) {
    return encode_settings(settings).dump(2);
}

std::expected<AppSettings, std::string> decode_settings(const Json& value) {
    if (auto checked = check(value, settings_schema()); !checked) return std::unexpected(checked.error());
    AppSettings settings;
    read_value(value, settings);
    return settings;
}

}  // namespace torvel
