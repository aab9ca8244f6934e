/*
 * Checks the limit scan on its own and then the full read, using small limits so that the expected
 * depths can be counted by hand. The expected messages are compared word for word, so a change to
 * the parser's wording or to the stripping of its id shows up here.
 */
#include "core/json_limits.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace torvel {
namespace {

// Balanced arrays exactly `depth` levels deep: nested(2) gives "[[]]".
std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonLimits, counts_nesting_outside_strings_and_refuses_past_the_depth_or_size) {
    const JsonLimits limits{.max_bytes = 1000, .max_depth = 4};
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> problem;
    };
    const std::string too_deep = "the JSON text nests deeper than 4 levels";
    // Each text sits on or just past a boundary. The siblings reach depth 4 three times but fall
    // back to 1 in between. In the escaped backslash case the string closes at its second quote,
    // so the outer bracket and the four after it make 5.
    const Case cases[] = {
        {"flat", R"({"a":1,"b":[1,2]})", std::nullopt},
        {"at the depth", nested(4), std::nullopt},
        {"one past the depth", nested(5), too_deep},
        {"objects count like arrays", R"({"a":{"b":{"c":{"d":{}}}}})", too_deep},
        {"siblings do not add up", "[[[[]]],[[[]]],[[[]]]]", std::nullopt},
        {"brackets inside strings", R"(["[[[[[{{{{{"])", std::nullopt},
        {"escaped quote keeps the string open", R"(["\"[[[[[[", 1])", std::nullopt},
        {"escaped backslash ends before the quote", R"(["\\", [[[[]]]]])", too_deep},
        {"unbalanced closers are the parser's business", "]]]]]][[[[", std::nullopt},
        {"unclosed nesting still counts", std::string(100, '['), too_deep},
        {"exactly the size", std::string(1000, ' '), std::nullopt},
        {"one byte too large", std::string(1001, ' '),
         "the JSON text is 1001 bytes long, more than the 1000 bytes allowed"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(json_limit_problem(c.text, limits), c.problem) << c.name;
    }
}

TEST(JsonLimits, the_default_depth_admits_real_inputs_and_stops_hostile_ones_early) {
    const JsonLimits limits{.max_bytes = kRequestSizeLimit};
    EXPECT_EQ(json_limit_problem(nested(kJsonDepthLimit), limits), std::nullopt);
    // This text has 400000 bytes, well below the size limit, so only the depth check can refuse
    // it.
    EXPECT_EQ(json_limit_problem(nested(200000), limits), "the JSON text nests deeper than 128 levels");
}

TEST(ReadJsonText, answers_the_parsers_own_description_of_an_unreadable_text_without_throwing) {
    const JsonLimits limits{.max_bytes = 100};
    // The cases cover both sources of failure: the parser, for syntax, number range and bad UTF-8,
    // and the limit check, for the 101 blanks that never reach the parser.
    const std::pair<std::string, std::string> cases[] = {
        {"<html>",
         "parse error at line 1, column 1: syntax error while parsing value - invalid literal; last read: '<'"},
        {"[1e400]", "number overflow parsing '1e400'"},
        {"{} x", "parse error at line 1, column 4: syntax error while parsing value - invalid literal; last read: "
                 "'{} x'; expected end of input"},
        {"{\"a\":", "parse error at line 1, column 6: syntax error while parsing value - unexpected end of input; "
                    "expected '[', '{', or a literal"},
        {"\"\xff\"", "parse error at line 1, column 2: syntax error while parsing value - invalid string: ill-formed "
                    "UTF-8 byte; last read: '\"\xff'"},
        {std::string(101, ' '), "the JSON text is 101 bytes long, more than the 100 bytes allowed"},
    };
    for (const auto& [text, problem] : cases) {
        EXPECT_EQ(read_json_text(text, limits), std::unexpected(problem)) << text;
    }
}

TEST(ReadJsonText, reports_each_key_of_the_outermost_object_including_repeats) {
    std::vector<std::string> keys;
    // "inner" sits at depth 2 and "deep" at depth 3, so neither may be reported, while the
    // repeated "a" must be reported twice.
    auto value = read_json_text(R"({"a":{"inner":1},"b":[{"deep":2}],"a":3})", JsonLimits{.max_bytes = 100},
                                [&keys](const std::string& key) { keys.push_back(key); });
    ASSERT_TRUE(value);
    // The later value 3 replaces the first "a" in its old place, ahead of "b"; ordered JSON
    // compares field order too.
    EXPECT_EQ(*value, Json::parse(R"({"a":3,"b":[{"deep":2}]})"));
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "a"}));
}

}  // namespace
}  // namespace torvel
