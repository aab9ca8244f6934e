#include "core/json_limits.hpp"

#include <gtest/gtest.h>

#include <string>

namespace torvel {
namespace {

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonLimits, counts_nesting_outside_strings_and_refuses_past_the_depth_or_size) {
    const JsonLimits limits{.max_bytes = 1000, .max_depth = 4};
    struct Case {
        const char* name;
        std::string text;
        std::optional<std::string> problem;
    };
    const std::string too_deep = "the JSON text nests deeper than 4 levels";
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
    EXPECT_EQ(json_limit_problem(nested(200000), limits), "the JSON text nests deeper than 128 levels");
}

}  // namespace
}  // namespace torvel
