#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace torvel {

// Reads a command's argument object by key. Every failure is already the
// full user-facing text: "invalid args `{key}` for command `{command}`: {problem}".
// Keys the command does not ask for are ignored.
class CommandArgs {
public:
    CommandArgs(std::string command, Json args);

    [[nodiscard]] const std::string& command() const { return m_command; }
    [[nodiscard]] const Json& raw() const { return m_args; }

    [[nodiscard]] std::expected<bool, std::string> boolean(std::string_view key) const;
    [[nodiscard]] std::expected<std::string, std::string> string(std::string_view key) const;
    [[nodiscard]] std::expected<std::uint8_t, std::string> u8(std::string_view key) const;
    [[nodiscard]] std::expected<std::uint32_t, std::string> u32(std::string_view key) const;
    [[nodiscard]] std::expected<std::uint64_t, std::string> u64(std::string_view key) const;
    [[nodiscard]] std::expected<float, std::string> f32(std::string_view key) const;
    [[nodiscard]] std::expected<double, std::string> f64(std::string_view key) const;
    // Any JSON value except null, which counts as a wrong type.
    [[nodiscard]] std::expected<Json, std::string> json(std::string_view key) const;
    // The one optional argument kind: absent when the key is missing or null.
    [[nodiscard]] std::optional<Json> optional_json(std::string_view key) const;

    // A record argument decoded by the caller's own reader (settings, a
    // snapshot, a chat request): the reader returns the decoder description,
    // and this wraps it in the invalid-args text for `key`.
    [[nodiscard]] std::string invalid(std::string_view key, std::string_view problem) const;

private:
    [[nodiscard]] std::expected<const Json*, std::string> require(std::string_view key) const;
    [[nodiscard]] std::expected<std::uint64_t, std::string> unsigned_value(std::string_view key, std::uint64_t max,
                                                                           std::string_view type_name) const;

    std::string m_command;
    Json m_args;
};

// An unsigned integer as the wire types define them (`type_name` "u8", "u32",
// "u64"): fractions, negatives and values beyond `max` are refused with the
// decoder's description, e.g. "invalid value: integer `-1`, expected u32".
[[nodiscard]] std::expected<std::uint64_t, std::string> decode_unsigned(const Json& value, std::uint64_t max,
                                                                        std::string_view type_name);

// The decoder's description of a JSON value, as used in "invalid type: {what}, expected {type}".
[[nodiscard]] std::string describe_json_value(const Json& value);

}  // namespace torvel
