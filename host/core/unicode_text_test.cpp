/*
 * Checks trimming, cutting and repair of UTF-8 with short literal inputs. The repair table also
 * drives the validator and the problem report, so that all three must agree on which inputs are
 * well formed.
 */
#include "core/unicode_text.hpp"

#include <gtest/gtest.h>

#include "core/json.hpp"

namespace torvel {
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
    EXPECT_EQ(first_chars("😀😀😀", 2), "😀😀");
    EXPECT_EQ(first_chars("ab", 5), "ab");
    EXPECT_EQ(trim_and_cut("  ğüş  ", 2), "ğü");
    EXPECT_EQ(first_chars("aé😀b", 3), "aé😀");
    EXPECT_EQ(first_chars("abc", 0), "");
    // Eight characters back from the end: }, z, y, x, the emoji, é, d and c. The emoji counts once
    // although it takes four bytes.
    EXPECT_EQ(last_chars("{0.0.0}.{abcdé😀xyz}", 8), "cdé😀xyz}");
    EXPECT_EQ(last_chars("short", 8), "short");
    EXPECT_EQ(last_chars("abc", 0), "");
}

TEST(UnicodeText, repair_replaces_each_maximal_invalid_part_and_keeps_valid_text) {
    struct Case {
        std::string_view bytes;
        std::string_view text;
    };
    // Some literals are split before "b" because b is a hex digit and would otherwise be read as
    // part of the escape.
    const Case cases[] = {
        {"ok", "ok"},
        {"Caf\xC3\xA9 é😀", "Caf\xC3\xA9 é😀"},
        {"emoji \xF0\x9F\x8E\xB5", "emoji \xF0\x9F\x8E\xB5"},
        {"a\xff" "b", "a\uFFFD" "b"},                // stray byte
        {"a\x80\x80" "b", "a\uFFFD\uFFFD" "b"},     // lone continuation bytes
        {"a\xE2\x82" "b", "a\uFFFD" "b"},            // truncated three-byte sequence
        {"cut \xE2\x82", "cut \uFFFD"},              // ... at the end
        {"\xC3", "\uFFFD"},                          // cut two-byte sequence at the end
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},      // surrogate
        {"\xF0\x9F\x98", "\uFFFD"},                  // truncated emoji
        {"\xC0\xAF", "\uFFFD\uFFFD"},                // overlong
        {"\xf4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
    };
    for (const Case& c : cases) {
        const std::string repaired = repair_utf8(c.bytes);
        EXPECT_EQ(repaired, c.text) << c.bytes;
        EXPECT_TRUE(is_valid_utf8(repaired));
        // Serialising is tried too, since the repaired text must be fit for JSON.
        EXPECT_NO_THROW((void)Json(repaired).dump());
        // Input is valid exactly when repair leaves it unchanged, and a problem is reported
        // exactly when it does not.
        EXPECT_EQ(is_valid_utf8(c.bytes), c.bytes == c.text) << c.bytes;
        EXPECT_EQ(utf8_problem(c.bytes).has_value(), c.bytes != c.text);
    }
    // The letters a and b occupy bytes 0 and 1; the lead at 2 has no continuation byte.
    EXPECT_EQ(utf8_problem("ab\xC3"), "invalid UTF-8 at byte 2");
}

}  // namespace
}  // namespace torvel
