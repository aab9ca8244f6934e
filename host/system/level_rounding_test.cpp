/*
 * Checks the rounding rule and the conversion of scalars with tables of cases, then every whole
 * level from 0 to 100.
 */
#include "system/level_rounding.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace torvel::system {
namespace {

// 2.5 and 0.5 tell this rule from rounding to even, which would give 2 and 0.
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

// Values above full are kept, so 1.5 gives 150; the upper bound is the integer type's, which 1e12
// reaches.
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

// Many of these quotients have no exact float form, but the error stays far below half a percent,
// so rounding restores the level.
TEST(LevelRounding, every_whole_level_survives_the_round_trip_through_a_scalar) {
    for (std::uint32_t level = 0; level <= 100; ++level) {
        EXPECT_EQ(percent_from_scalar(static_cast<float>(level) / 100.0f), level);
    }
}

}  // namespace
}  // namespace torvel::system
