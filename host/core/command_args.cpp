/*
 * Turns one command's JSON arguments into typed values or into one finished error text. The
 * required readers go through require, which gives a pointer into m_args or the missing-key text;
 * most then check the JSON type before copying the value out. The unsigned widths share
 * decode_unsigned, which knows nothing of keys or commands, so unsigned_value adds that context
 * through invalid. optional_json alone bypasses require and has no error to report.
 */
#include "core/command_args.hpp"

#include <cmath>
#include <limits>

namespace torvel {

namespace {

// Uses the JSON writer so the number reads as it would in JSON: 2.0 gives "2.0", not "2".
std::string number_text(double value) {
    Json number = value;
    return number.dump();
}

}  // namespace

// Scalars show their value, containers only their kind, so a large array or object cannot swell an
// error text.
std::string describe_json_value(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
            return "integer `" + value.dump() + "`";
        case Json::value_t::number_float:
            return "floating point `" + number_text(value.get<double>()) + "`";
        case Json::value_t::string:
            // dump supplies the surrounding quotes and the escapes.
            return "string " + value.dump();
        case Json::value_t::array:
            return "sequence";
        case Json::value_t::object:
            return "map";
        default:
            return "unknown value";
    }
}

CommandArgs::CommandArgs(std::string command, Json args) : m_command(std::move(command)), m_args(std::move(args)) {}

std::string CommandArgs::invalid(std::string_view key, std::string_view problem) const {
    return "invalid args `" + std::string(key) + "` for command `" + m_command + "`: " + std::string(problem);
}

// The pointer aims into m_args, so it is good only while this object lives. A key holding null is
// found here and left to the caller's type check. Arguments that are not an object count as having
// no keys.
std::expected<const Json*, std::string> CommandArgs::require(std::string_view key) const {
    if (m_args.is_object()) {
        auto found = m_args.find(key);
        if (found != m_args.end()) {
            return &*found;
        }
    }
    // The key appears twice in the result: `id` for command `x` gives "invalid args `id` for
    // command `x`: command x missing required key id".
    return std::unexpected(
        invalid(key, "command " + m_command + " missing required key " + std::string(key)));
}

std::expected<bool, std::string> CommandArgs::boolean(std::string_view key) const {
    auto value = require(key);
    if (!value) return std::unexpected(value.error());
    if (!(*value)->is_boolean()) {
        return std::unexpected(invalid(key, "invalid type: " + describe_json_value(**value) + ", expected a boolean"));
    }
    return (*value)->get<bool>();
}

std::expected<std::string, std::string> CommandArgs::string(std::string_view key) const {
    auto value = require(key);
    if (!value) return std::unexpected(value.error());
    if (!(*value)->is_string()) {
        return std::unexpected(invalid(key, "invalid type: " + describe_json_value(**value) + ", expected a string"));
    }
    return (*value)->get<std::string>();
}

std::expected<std::uint64_t, std::string> decode_unsigned(const Json& value, std::uint64_t max,
                                                          std::string_view type_name) {
    const std::string expected_text(type_name);
    // This test must come first, because is_number_integer is also true for unsigned values, and
    // reading one above the int64 maximum as signed would turn it negative.
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > max) return std::unexpected("invalid value: integer `" + value.dump() + "`, expected " + expected_text);
        return number;
    }
    if (value.is_number_integer()) {
        // Parsed text stores only negative numbers as signed integers, but a
        // value built in the host (the dev host, tests) may hold a
        // non-negative one there too; it is the same number.
        const auto number = value.get<std::int64_t>();
        // The sign is checked before the cast, since -1 cast to unsigned becomes the largest
        // uint64 and would pass the u64 limit.
        if (number >= 0 && static_cast<std::uint64_t>(number) <= max) return static_cast<std::uint64_t>(number);
        return std::unexpected("invalid value: integer `" + value.dump() + "`, expected " + expected_text);
    }
    // Floats end here even when whole: 1.0 for a u8 gives "invalid type: floating point `1.0`,
    // expected u8".
    return std::unexpected("invalid type: " + describe_json_value(value) + ", expected " + expected_text);
}

std::expected<std::uint64_t, std::string> CommandArgs::unsigned_value(std::string_view key, std::uint64_t max,
                                                                      std::string_view type_name) const {
    auto value = require(key);
    if (!value) return std::unexpected(value.error());
    auto number = decode_unsigned(**value, max, type_name);
    if (!number) return std::unexpected(invalid(key, number.error()));
    return *number;
}

// The limit passed down makes the later narrowing lossless: 255 passes, 256 is refused before the
// cast.
std::expected<std::uint8_t, std::string> CommandArgs::u8(std::string_view key) const {
    auto value = unsigned_value(key, std::numeric_limits<std::uint8_t>::max(), "u8");
    if (!value) return std::unexpected(value.error());
    return static_cast<std::uint8_t>(*value);
}

std::expected<std::uint32_t, std::string> CommandArgs::u32(std::string_view key) const {
    auto value = unsigned_value(key, std::numeric_limits<std::uint32_t>::max(), "u32");
    if (!value) return std::unexpected(value.error());
    return static_cast<std::uint32_t>(*value);
}

std::expected<std::uint64_t, std::string> CommandArgs::u64(std::string_view key) const {
    return unsigned_value(key, std::numeric_limits<std::uint64_t>::max(), "u64");
}

// Integers are accepted too and converted; beyond 2^53 they may be rounded.
std::expected<double, std::string> CommandArgs::f64(std::string_view key) const {
    auto value = require(key);
    if (!value) return std::unexpected(value.error());
    if (!(*value)->is_number()) {
        return std::unexpected(invalid(key, "invalid type: " + describe_json_value(**value) + ", expected f64"));
    }
    return (*value)->get<double>();
}

// Read as a double and then narrowed, so a value such as 0.1 loses precision without an error.
std::expected<float, std::string> CommandArgs::f32(std::string_view key) const {
    auto value = require(key);
    if (!value) return std::unexpected(value.error());
    if (!(*value)->is_number()) {
        return std::unexpected(invalid(key, "invalid type: " + describe_json_value(**value) + ", expected f32"));
    }
    return static_cast<float>((*value)->get<double>());
}

std::expected<Json, std::string> CommandArgs::json(std::string_view key) const {
    auto value = require(key);
    if (!value) return std::unexpected(value.error());
    if ((*value)->is_null()) {
        return std::unexpected(invalid(key, "invalid type: null, expected any valid JSON value"));
    }
    return **value;
}

// Arguments that are not an object also count as absent. The value's type is not checked, so
// decoding it is up to the caller.
std::optional<Json> CommandArgs::optional_json(std::string_view key) const {
    if (!m_args.is_object()) return std::nullopt;
    auto found = m_args.find(key);
    if (found == m_args.end() || found->is_null()) return std::nullopt;
    return *found;
}

}  // namespace torvel
