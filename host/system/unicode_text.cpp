/*
 * Works on UTF-8 as raw bytes: one function repairs broken text, the other two cut it by scalar
 * values. The repair asks sequence_length at each position how many bytes form a valid sequence
 * and copies or replaces accordingly. The cutting functions don't validate; they count the bytes
 * that are not continuation bytes, so their input must already be well formed, for example by
 * passing through the repair first.
 */
#include "system/unicode_text.hpp"

#include <cstdint>

namespace torvel::system {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool is_continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// Length of the well-formed sequence starting at `at`, or 0 when the bytes
// there are not one (overlong forms, surrogates and values above U+10FFFF
// included).
std::size_t sequence_length(std::string_view text, std::size_t at) {
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t left = text.size() - at;
    auto next = [&](std::size_t offset) { return static_cast<unsigned char>(text[at + offset]); };
    if (byte < 0x80) {
        return 1;
    }
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (byte >= 0xC2 && byte <= 0xDF) {
        return left >= 2 && is_continuation(next(1)) ? 2 : 0;
    }
    if (byte >= 0xE0 && byte <= 0xEF) {
        // The length test comes first, so next() cannot read past the end of a truncated sequence.
        if (left < 3 || !is_continuation(next(1)) || !is_continuation(next(2))) return 0;
        // E0 9F BF would decode to U+07FF, which fits in two bytes.
        if (byte == 0xE0 && next(1) < 0xA0) return 0;  // overlong
        if (byte == 0xED && next(1) >= 0xA0) return 0;  // surrogate
        return 3;
    }
    if (byte >= 0xF0 && byte <= 0xF4) {
        if (left < 4 || !is_continuation(next(1)) || !is_continuation(next(2)) || !is_continuation(next(3))) {
            return 0;
        }
        if (byte == 0xF0 && next(1) < 0x90) return 0;  // overlong
        if (byte == 0xF4 && next(1) >= 0x90) return 0;  // above U+10FFFF
        return 4;
    }
    return 0;
}

}  // namespace

std::string replace_invalid_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length = sequence_length(text, at);
        if (length == 0) {
            out.append(kReplacement);
            // Only one byte is skipped, so valid text right after a broken lead survives: E2 82 41
            // gives two replacements and then "A".
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    return out;
}

std::string first_scalar_values(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (!is_continuation(static_cast<unsigned char>(text[at]))) {
            // The cut falls where value number count + 1 begins, so no sequence is split.
            if (seen == count) {
                return std::string(text.substr(0, at));
            }
            ++seen;
        }
    }
    return std::string(text);
}

std::string last_scalar_values(std::string_view text, std::size_t count) {
    std::size_t seen = 0;
    for (std::size_t at = text.size(); at > 0; --at) {
        // Walking backwards, a value is counted at its lead byte: for 61 C3 A9 and count 1, A9 is
        // passed over and the result starts at C3.
        if (!is_continuation(static_cast<unsigned char>(text[at - 1]))) {
            if (++seen == count) {
                return std::string(text.substr(at - 1));
            }
        }
    }
    return std::string(text);
}

}  // namespace torvel::system
