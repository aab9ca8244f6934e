/*
 * Validates, trims, cuts and repairs UTF-8 without changing the input. One decoder, which accepts
 * or rejects the sequence at a given byte, drives the forward scans; scans from the end first step
 * back over continuation bytes. The functions that return a string_view point into the caller's
 * text, so those results must not outlive it, while trim_and_cut and repair_utf8 build new
 * strings.
 */
#include "core/unicode_text.hpp"

#include <cstdint>

namespace torvel {

namespace {

// Length of the valid UTF-8 sequence at `at`, or 0 when the bytes there do not
// form one (bad lead byte, bad continuation, overlong form, surrogate, or a
// value above U+10FFFF).
std::size_t valid_sequence_length(std::string_view text, std::size_t at, char32_t* decoded = nullptr) {
    // char may be signed, so bytes are made unsigned before the range comparisons.
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
        if (decoded) *decoded = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        // The mask keeps the payload bits of the lead, and each continuation byte adds six more:
        // C3 A9 gives 0x03, then 0x03 << 6 | 0x29 = 0xE9.
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        const std::uint8_t next = byte(at + i);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    // Two-byte forms need no minimum check because their leads start at C2, which yields at least
    // 0x80. ED A0 80 decodes to 0xD800 and is refused as a surrogate.
    if ((length == 3 && value < 0x800) || (length == 4 && (value < 0x10000 || value > 0x10FFFF)) ||
        (value >= 0xD800 && value <= 0xDFFF)) {
        return 0;
    }
    if (decoded) *decoded = value;
    return length;
}

// How many bytes at `at` start a valid sequence but do not complete one
// (at least 1): the unit replaced by one U+FFFD in lossy decoding.
std::size_t invalid_prefix_length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(at);
    std::size_t expected = 0;
    // Some leads narrow the range of the second byte, which is where overlong forms, surrogates
    // and values above U+10FFFF show up. After ED the upper limit is 9F, so in ED A0 80 the prefix
    // is one byte long and the other two bytes are replaced separately.
    std::uint8_t low = 0x80;
    std::uint8_t high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        expected = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        expected = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        expected = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 1;
    }
    std::size_t length = 1;
    while (length < expected && at + length < text.size()) {
        const std::uint8_t next = byte(at + length);
        const bool second = length == 1;
        if (next < (second ? low : 0x80) || next > (second ? high : 0xBF)) break;
        ++length;
    }
    return length;
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// Start of the scalar value that ends just before `end`.
std::size_t previous_start(std::string_view text, std::size_t end) {
    // Needs end > 0, which both callers check, as end - 1 would wrap otherwise.
    std::size_t start = end - 1;
    while (start > 0 && (static_cast<std::uint8_t>(text[start]) & 0xC0) == 0x80) --start;
    return start;
}

}  // namespace

std::string_view trim_unicode(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        char32_t c = 0;
        const std::size_t length = valid_sequence_length(text, begin, &c);
        if (length == 0 || !is_white_space(c)) break;
        begin += length;
    }
    std::size_t end = text.size();
    while (end > begin) {
        const std::size_t start = previous_start(text, end);
        char32_t c = 0;
        // The sequence must fill the whole gap up to end. For a space followed by a stray 80, the
        // step back reaches the space, whose length is 1 and not 2, so nothing is trimmed.
        if (valid_sequence_length(text, start, &c) != end - start || !is_white_space(c)) break;
        end = start;
    }
    return text.substr(begin, end - begin);
}

bool is_blank(std::string_view text) { return trim_unicode(text).empty(); }

std::string_view first_chars(std::string_view text, std::size_t limit) {
    std::size_t at = 0;
    for (std::size_t count = 0; count < limit && at < text.size(); ++count) {
        const std::size_t length = valid_sequence_length(text, at);
        // An invalid byte counts as one character, so the loop still advances.
        at += length == 0 ? 1 : length;
    }
    return text.substr(0, at);
}

std::string_view last_chars(std::string_view text, std::size_t limit) {
    std::size_t at = text.size();
    for (std::size_t count = 0; count < limit && at > 0; ++count) at = previous_start(text, at);
    return text.substr(at);
}

std::string trim_and_cut(std::string_view text, std::size_t limit) {
    // Trimming first keeps leading white space from using up the limit. The cut can still leave a
    // trailing space: "a b" with limit 2 gives "a ".
    return std::string(first_chars(trim_unicode(text), limit));
}

bool is_valid_utf8(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = valid_sequence_length(bytes, at);
        if (length == 0) return false;
        at += length;
    }
    return true;
}

std::optional<std::string> utf8_problem(std::string_view bytes) {
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = valid_sequence_length(bytes, at);
        if (length == 0) {
            return "invalid UTF-8 at byte " + std::to_string(at);
        }
        at += length;
    }
    return std::nullopt;
}

std::string repair_utf8(std::string_view bytes) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = valid_sequence_length(bytes, at);
        if (length != 0) {
            out.append(bytes.substr(at, length));
            at += length;
            continue;
        }
        // One replacement character per maximal prefix of a valid sequence.
        out += kReplacement;
        // The prefix is at least 1, so the loop ends even on input with no valid byte.
        at += invalid_prefix_length(bytes, at);
    }
    return out;
}

}  // namespace torvel
