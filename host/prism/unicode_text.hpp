#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace torvel::prism {

// Text helpers for the assistant. Every limit counts Unicode scalar values
// and trimming removes characters with the Unicode White_Space property, so
// a cut never splits a multi-byte character.

// Removes leading and trailing Unicode white space. Input must be valid UTF-8.
[[nodiscard]] std::string_view trim_unicode(std::string_view text);
[[nodiscard]] bool is_blank(std::string_view text);
// The first `limit` scalar values of valid UTF-8 text.
[[nodiscard]] std::string_view first_chars(std::string_view text, std::size_t limit);
// Trims, then keeps the first `limit` scalar values.
[[nodiscard]] std::string trim_and_cut(std::string_view text, std::size_t limit);

// Describes the first invalid sequence of bytes, or nothing for valid UTF-8.
[[nodiscard]] std::optional<std::string> utf8_problem(std::string_view bytes);
// Decodes bytes as UTF-8, replacing each invalid sequence with U+FFFD.
[[nodiscard]] std::string utf8_lossy(std::string_view bytes);

}  // namespace torvel::prism
