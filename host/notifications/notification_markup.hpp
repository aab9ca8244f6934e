#pragma once

#include <string>
#include <string_view>

namespace torvel {

// Notification servers that offer body markup receive texts in a small
// markup language: the tags b, i, u, a and img (and the text styles of the
// server's renderer such as span, s, sub, sup, small, big, tt) and XML
// entities. The pill shows text, so such a text is turned into what the
// reader saw: known tags are removed (an image leaves its alt text),
// named and numeric entities are decoded, and anything that is not
// well-formed markup (a lone "<" or "&", an unknown tag or entity, an
// unterminated tag) stays as the literal text it was.
[[nodiscard]] std::string markup_to_plain_text(std::string_view markup);

}  // namespace torvel
