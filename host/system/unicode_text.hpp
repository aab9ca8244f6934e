#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace torvel::system {

// Text from the system may carry broken encodings; each byte that does not
// begin a well-formed UTF-8 sequence becomes U+FFFD.
[[nodiscard]] std::string replace_invalid_utf8(std::string_view text);

// The first `count` Unicode scalar values of well-formed UTF-8 text.
[[nodiscard]] std::string first_scalar_values(std::string_view text, std::size_t count);

// The last `count` Unicode scalar values of well-formed UTF-8 text (all of it
// when it is shorter).
[[nodiscard]] std::string last_scalar_values(std::string_view text, std::size_t count);

}  // namespace torvel::system
