#include "system/level_rounding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "system/unicode_text.hpp"

namespace torvel::system {
namespace {

TEST(LevelRounding, rounds_halves_away_from_zero) {
    const struct {
        double value;
        double expected;
    } cases[] = {
        {2.5, 3.0}, {-2.5, -3.0}, {0.5, 1.0}, {-0.5, -1.0}, {1.49, 1.0}, {1.5, 2.0}, {3.5, 4.0}, {-1.4, -1.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(round_half_away_from_zero(c.value), c.expected) << c.value;
    }
}

TEST(LevelRounding, turns_volume_scalars_into_percentages) {
    const struct {
        float scalar;
        std::uint32_t expected;
    } cases[] = {
        {0.0f, 0},      {0.5f, 50},   {1.0f, 100},   {0.125f, 13},  // 12.5 rounds up
        {0.375f, 38},   {0.29f, 29},  {0.57f, 57},   {0.004f, 0},
        {-0.3f, 0},     {-0.001f, 0}, {1.5f, 150},   {std::numeric_limits<float>::quiet_NaN(), 0},
        {1e12f, std::numeric_limits<std::uint32_t>::max()},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(percent_from_scalar(c.scalar), c.expected) << c.scalar;
    }
}

TEST(LevelRounding, every_whole_level_survives_the_round_trip_through_a_scalar) {
    for (std::uint32_t level = 0; level <= 100; ++level) {
        EXPECT_EQ(percent_from_scalar(static_cast<float>(level) / 100.0f), level);
    }
}

TEST(UnicodeText, cuts_and_repairs_by_scalar_value) {
    // "é" is two bytes, "😀" four: cutting by bytes would split them.
    EXPECT_EQ(first_scalar_values("aé😀b", 3), "aé😀");
    EXPECT_EQ(first_scalar_values("aé", 5), "aé");
    EXPECT_EQ(first_scalar_values("abc", 0), "");
    EXPECT_EQ(last_scalar_values("{0.0.0}.{abcdé😀xyz}", 8), "cdé😀xyz}");
    EXPECT_EQ(last_scalar_values("short", 8), "short");

    const struct {
        std::string input;
        std::string expected;
    } repairs[] = {
        {"plain", "plain"},
        {"a\xFF" "b", "a\xEF\xBF\xBD" "b"},          // stray byte
        {"\xC3", "\xEF\xBF\xBD"},                      // cut sequence at the end
        {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // encoded surrogate
        {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},      // overlong slash
        {"é😀", "é😀"},
    };
    for (const auto& r : repairs) {
        EXPECT_EQ(replace_invalid_utf8(r.input), r.expected);
    }
}

}  // namespace
}  // namespace torvel::system
