#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace torvel {

// UTF-8 text rules shared by every command. Well-formed UTF-8 excludes
// overlong forms, encoded surrogates and values above U+10FFFF. Every limit
// counts Unicode scalar values, so a cut never splits a multi-byte character.

[[nodiscard]] bool is_valid_utf8(std::string_view bytes);
// Describes the first invalid sequence ("invalid UTF-8 at byte 2"), or
// nothing for valid UTF-8.
[[nodiscard]] std::optional<std::string> utf8_problem(std::string_view bytes);

// Text from the system (titles, names, bodies, a service's answer) may carry
// broken encodings; this is the one repair for all of it. Each maximal part
// of an invalid sequence becomes one U+FFFD: the bytes that begin a
// well-formed sequence but do not finish it count as one part, and any other
// byte that is not part of a well-formed sequence is a part of its own. So
// "\xE2\x82" (a cut three-byte character) gives one U+FFFD, "\xC0\xAF" (an
// overlong form) two, and "\xED\xA0\x80" (a surrogate) three. This is the
// practice the Unicode standard recommends and the web view's decoder
// follows, so the same bytes read the same on both sides of the bridge.
[[nodiscard]] std::string repair_utf8(std::string_view bytes);

// Removes leading and trailing characters with the Unicode White_Space
// property. Input must be valid UTF-8.
[[nodiscard]] std::string_view trim_unicode(std::string_view text);
[[nodiscard]] bool is_blank(std::string_view text);
// The first `limit` scalar values of valid UTF-8 text (all of it when shorter).
[[nodiscard]] std::string_view first_chars(std::string_view text, std::size_t limit);
// The last `limit` scalar values of valid UTF-8 text (all of it when shorter).
[[nodiscard]] std::string_view last_chars(std::string_view text, std::size_t limit);
// Trims, then keeps the first `limit` scalar values.
[[nodiscard]] std::string trim_and_cut(std::string_view text, std::size_t limit);

}  // namespace torvel
