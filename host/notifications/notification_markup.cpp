/*
 * Turns notification body markup into plain text in one pass from left to right. At each '&' or
 * '<' the scanner asks a reader whether a complete entity or tag starts there; the reader answers
 * what it found together with its length, and the scanner skips that much. When the reader answers
 * nothing, the single character is copied and scanning goes on right behind it, so malformed input
 * is kept rather than dropped. No state survives a call.
 */
#include "notifications/notification_markup.hpp"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <optional>

namespace torvel {

namespace {

// Compared with the lowered name from read_tag, so entries must be lower case. A tag that is not
// listed stays in the text, brackets included.
constexpr std::array<std::string_view, 12> kKnownTags = {"a",  "b",    "big", "i",   "img", "s",
                                                         "small", "span", "sub", "sup", "tt",  "u"};

struct NamedEntity {
    std::string_view name;
    std::string_view text;
};

// Matched exactly, upper and lower case apart, without the '&' and ';'. A name of more than 11
// characters would never match, because read_entity gives up when the ';' is more than 12
// positions away.
constexpr std::array<NamedEntity, 6> kNamedEntities = {{
    {"amp", "&"},
    {"lt", "<"},
    {"gt", ">"},
    {"quot", "\""},
    {"apos", "'"},
    {"nbsp", "\xC2\xA0"},
}};

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::string lower(std::string_view text) {
    std::string out(text);
    // tolower is undefined for negative values, which a plain char can hold for bytes above 0x7F,
    // hence the cast.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The lead byte carries the highest bits and each following byte six more: 0xE9 gives 0xC0 | 3 and
// 0x80 | 0x29, that is C3 A9. The range is not checked here; read_entity refuses surrogates and
// values above 0x10FFFF beforehand.
void append_utf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The entity starting at `text[0]` ('&'): its decoded text and length, or
// nothing when it is not a complete entity this function knows.
std::optional<std::pair<std::string, std::size_t>> read_entity(std::string_view text) {
    const std::size_t end = text.find(';');
    // Entity names and numbers are short; a ';' further away belongs to the text.
    if (end == std::string_view::npos || end < 2 || end > 12) return std::nullopt;
    // With `end` at least 2, `inner` holds at least one character, which front() below relies on.
    const std::string_view inner = text.substr(1, end - 1);
    if (inner.front() == '#') {
        std::string_view digits = inner.substr(1);
        int base = 10;
        if (!digits.empty() && (digits.front() == 'x' || digits.front() == 'X')) {
            base = 16;
            digits.remove_prefix(1);
        }
        std::uint32_t code = 0;
        const auto [rest, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, base);
        // from_chars stops at the first character that is no digit, so "12a" reads as 12 and is
        // refused because `rest` falls short of the end. A number too large for 32 bits arrives as
        // an error.
        if (digits.empty() || error != std::errc{} || rest != digits.data() + digits.size()) return std::nullopt;
        // Code points that UTF-8 cannot carry, and NUL, are not characters.
        if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
        std::string decoded;
        append_utf8(decoded, code);
        return std::pair{decoded, end + 1};
    }
    for (const auto& entity : kNamedEntities) {
        if (inner == entity.name) return std::pair{std::string(entity.text), end + 1};
    }
    return std::nullopt;
}

struct Tag {
    std::string name;  // lower case
    // Points into the text given to read_tag, so a Tag must not outlive that text.
    std::string_view attributes;
    // Counts both angle brackets, so the scanner can add it straight to its position.
    std::size_t length = 0;
};

// The tag starting at `text[0]` ('<'): "<name ...>", "</name>" or
// "<name .../>", with quoted attribute values that may hold '>'.
std::optional<Tag> read_tag(std::string_view text) {
    std::size_t at = 1;
    if (at < text.size() && text[at] == '/') ++at;
    const std::size_t name_start = at;
    while (at < text.size() && is_ascii_letter(text[at])) ++at;
    // No letter after the '<' or "</", as in "x <3 y", means that no tag starts here.
    if (at == name_start) return std::nullopt;
    Tag tag;
    tag.name = lower(text.substr(name_start, at - name_start));
    // The name has to end here; without this check "<b2>" would pass as the known tag "b".
    if (at < text.size() && !(text[at] == '>' || text[at] == '/' || std::isspace(static_cast<unsigned char>(text[at])))) {
        return std::nullopt;
    }
    const std::size_t attributes_start = at;
    // The quote character now open, or NUL outside quotes. Only the same character closes it, so
    // the '>' in href='x>y' does not end the tag.
    char quote = '\0';
    for (; at < text.size(); ++at) {
        const char c = text[at];
        if (quote != '\0') {
            if (c == quote) quote = '\0';
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '<') {
            // A second '<' before any '>' leaves the first as literal text; the scanner reaches
            // the second later and tries it on its own.
            return std::nullopt;
        } else if (c == '>') {
            tag.attributes = text.substr(attributes_start, at - attributes_start);
            tag.length = at + 1;
            return tag;
        }
    }
    return std::nullopt;
}

// The value of `name="..."` (or single-quoted) among a tag's attributes.
std::optional<std::string_view> attribute(std::string_view attributes, std::string_view name) {
    std::size_t at = 0;
    while ((at = attributes.find(name, at)) != std::string_view::npos) {
        // Keeps "data-alt=" from being taken for "alt=".
        const bool starts_word = at == 0 || std::isspace(static_cast<unsigned char>(attributes[at - 1]));
        std::size_t after = at + name.size();
        while (after < attributes.size() && attributes[after] == ' ') ++after;
        if (starts_word && after + 1 < attributes.size() && attributes[after] == '=') {
            ++after;
            while (after < attributes.size() && attributes[after] == ' ') ++after;
            // An unquoted value, or one without its closing quote, is passed over and the search
            // goes on to a later occurrence of the name.
            const char quote = after < attributes.size() ? attributes[after] : '\0';
            if (quote == '"' || quote == '\'') {
                const std::size_t close = attributes.find(quote, after + 1);
                if (close != std::string_view::npos) return attributes.substr(after + 1, close - after - 1);
            }
        }
        at += name.size();
    }
    return std::nullopt;
}

bool is_known_tag(std::string_view name) {
    for (const auto known : kKnownTags) {
        if (known == name) return true;
    }
    return false;
}

// For attribute values, where a '<' has no meaning and is copied. Decoded text is not read again,
// so "&amp;lt;" gives "&lt;" and not "<".
std::string decode_entities(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        if (text[at] == '&') {
            if (auto entity = read_entity(text.substr(at))) {
                out += entity->first;
                at += entity->second;
                continue;
            }
        }
        out += text[at++];
    }
    return out;
}

}  // namespace

std::string markup_to_plain_text(std::string_view markup) {
    std::string out;
    out.reserve(markup.size());
    for (std::size_t at = 0; at < markup.size();) {
        const char c = markup[at];
        if (c == '&') {
            if (auto entity = read_entity(markup.substr(at))) {
                out += entity->first;
                // Moving past the source without rescanning the output is what leaves "&lt;b&gt;"
                // as a visible "<b>".
                at += entity->second;
                continue;
            }
        } else if (c == '<') {
            // An unknown tag such as "<Ctrl>" fails this test and has just its '<' copied below;
            // the rest is scanned as ordinary text, so an entity inside it is still decoded.
            if (auto tag = read_tag(markup.substr(at)); tag && is_known_tag(tag->name)) {
                // An image stands in the text as its description, when it has one.
                if (tag->name == "img" && markup[at + 1] != '/') {
                    // The attributes are raw markup, so the description needs its own decoding.
                    if (auto alt = attribute(tag->attributes, "alt")) out += decode_entities(*alt);
                }
                at += tag->length;
                continue;
            }
        }
        out += c;
        ++at;
    }
    return out;
}

}  // namespace torvel
