/*
 * Runs a table of markup strings through markup_to_plain_text and compares each answer with the
 * expected text, covering tags, image descriptions, entities and input that has to stay literal.
 */
#include "notifications/notification_markup.hpp"

#include <gtest/gtest.h>

namespace torvel {
namespace {

TEST(NotificationMarkup, turns_markup_into_the_text_the_reader_saw) {
    struct Case {
        const char* markup;
        const char* text;
    };
    // The refused numeric entities each hit a different check: 0 is NUL, 110000 lies one past the
    // last code point, D800 is a surrogate and "12a" has a trailing letter.
    const Case cases[] = {
        {"<b>Build</b> finished &amp; all green", "Build finished & all green"},
        {"Tom & Jerry", "Tom & Jerry"},
        {"<B>Upper</B> <i>and</i> <u>under</u>", "Upper and under"},
        {"<span foreground=\"red\">hot</span> <s>old</s> <tt>mono</tt>", "hot old mono"},
        {"<a href=\"https://example.org/?a=1&amp;b=2\">the link</a>", "the link"},
        {"<a href='x>y'>quoted</a>", "quoted"},
        {"<img src=\"cat.png\" alt=\"Photo &amp; video\"/> sent", "Photo & video sent"},
        {"<img src=\"cat.png\"/>", ""},
        {"one\n<u>two</u>", "one\ntwo"},
        {"&lt;b&gt; is shown, not applied", "<b> is shown, not applied"},
        {"caf&#233; cr&#xE8;me &quot;x&quot; &apos;y&apos;", "caf\xC3\xA9 cr\xC3\xA8me \"x\" 'y'"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"<i>never closed", "never closed"},
        // What is not markup stays as it was written.
        {"a < b and c > d", "a < b and c > d"},
        {"x <3 y", "x <3 y"},
        {"Press <Ctrl>+C", "Press <Ctrl>+C"},
        {"<b unterminated", "<b unterminated"},
        {"<b>bold <i", "bold <i"},
        {"&nosuch; &amp &; AT&T", "&nosuch; &amp &; AT&T"},
        {"&#0; &#x110000; &#xD800; &#12a;", "&#0; &#x110000; &#xD800; &#12a;"},
        {"&&amp;", "&&"},
        {"", ""},
    };
    for (const auto& c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, and the streamed markup tells which row
        // failed.
        EXPECT_EQ(markup_to_plain_text(c.markup), c.text) << c.markup;
    }
}

}  // namespace
}  // namespace torvel
