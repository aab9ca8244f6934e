/*
 * Checks trimming, cuts counted in scalar values and UTF-8 repair against literal texts, some of
 * them invalid on purpose.
 */
#include "prism/unicode_text.hpp"

#include <gtest/gtest.h>

namespace torvel::prism {
namespace {

TEST(UnicodeText, trims_unicode_white_space_only) {
    struct Case {
        std::string_view text;
        std::string_view trimmed;
    };
    const Case cases[] = {
        {"  key \t\r\n", "key"},
        {"\u3000\u00A0\u2009key\u2028\u0085", "key"},
        {"\u200Bkey\u200B", "\u200Bkey\u200B"},  // zero-width space is not white space
        {"a b", "a b"},
        {" \u205F ", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(trim_unicode(c.text), c.trimmed) << c.text;
    }
}

TEST(UnicodeText, cuts_count_scalar_values_not_bytes) {
    EXPECT_EQ(first_chars("héllo", 2), "hé");
    // Each emoji takes four bytes, so a limit of 2 must return eight bytes.
    EXPECT_EQ(first_chars("😀😀😀", 2), "😀😀");
    EXPECT_EQ(first_chars("ab", 5), "ab");
    // Cutting before trimming would keep just the two leading spaces, so this fixes the order.
    EXPECT_EQ(trim_and_cut("  ğüş  ", 2), "ğü");
}

TEST(UnicodeText, lossy_decoding_replaces_each_maximal_invalid_part) {
    struct Case {
        std::string_view bytes;
        std::string_view text;
    };
    // Literals are split before "b" because a hex escape would otherwise take it as another digit.
    const Case cases[] = {
        {"ok", "ok"},
        {"a\xff" "b", "a\uFFFD" "b"},
        {"a\x80\x80" "b", "a\uFFFD\uFFFD" "b"},
        {"a\xE2\x82" "b", "a\uFFFD" "b"},              // truncated three-byte sequence
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},        // surrogate
        {"\xF0\x9F\x98", "\uFFFD"},                    // truncated emoji
        {"\xC0\xAF", "\uFFFD\uFFFD"},                  // overlong
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8_lossy(c.bytes), c.text);
        EXPECT_EQ(utf8_problem(c.bytes).has_value(), c.bytes != c.text);
    }
    // The offset counts from zero and points at the lone lead byte after "ab".
    EXPECT_EQ(utf8_problem("ab\xC3"), "invalid UTF-8 at byte 2");
}

}  // namespace
}  // namespace torvel::prism
