#include "platform/windows/wide_text.hpp"

#include <gtest/gtest.h>

namespace torvel::windows_platform {
namespace {

TEST(WideText, converts_both_ways_and_replaces_what_cannot_be_encoded) {
    struct Case {
        const char* name;
        std::wstring wide;
        std::string utf8;
    };
    const Case round_trips[] = {
        {"ascii", L"Speakers", "Speakers"},
        {"two and three bytes", L"Hoparl\u00f6r \u20ac", "Hoparl\xc3\xb6r \xe2\x82\xac"},
        {"surrogate pair", std::wstring{wchar_t(0xD83C), wchar_t(0xDFB5)}, "\xf0\x9f\x8e\xb5"},
        {"empty", L"", ""},
    };
    for (const Case& c : round_trips) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(utf8_from_wide(c.wide), c.utf8);
        EXPECT_EQ(wide_from_utf8(c.utf8), c.wide);
    }

    // Window titles may hold unpaired surrogates.
    EXPECT_EQ(utf8_from_wide(std::wstring{L'a', wchar_t(0xD800), L'b'}), "a\xef\xbf\xbd" "b");
    EXPECT_EQ(utf8_from_wide(std::wstring{wchar_t(0xDC00)}), "\xef\xbf\xbd");
    EXPECT_EQ(utf8_from_wide(std::wstring{L'x', wchar_t(0xD83C)}), "x\xef\xbf\xbd");

    // Malformed UTF-8 (a stray continuation byte, an overlong form, a
    // truncated sequence, an encoded surrogate) becomes U+FFFD per bad byte.
    EXPECT_EQ(wide_from_utf8("a\x80" "b"), (std::wstring{L'a', wchar_t(0xFFFD), L'b'}));
    EXPECT_EQ(wide_from_utf8("\xc0\xaf"), (std::wstring{wchar_t(0xFFFD), wchar_t(0xFFFD)}));
    EXPECT_EQ(wide_from_utf8("\xe2\x82"), (std::wstring{wchar_t(0xFFFD), wchar_t(0xFFFD)}));
    EXPECT_EQ(wide_from_utf8("\xed\xa0\x80"), (std::wstring(3, wchar_t(0xFFFD))));
}

}  // namespace
}  // namespace torvel::windows_platform
