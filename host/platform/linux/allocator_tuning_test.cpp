#include "platform/linux/allocator_tuning.hpp"

#include <gtest/gtest.h>

#include <limits>

namespace torvel::linux_platform {
namespace {

// Fails when a WebKit update moves or changes the setting, which would leave
// both processes' scavengers waking ten times a second again without a word.
TEST(AllocatorTuning, the_scavenger_of_this_webkit_takes_the_period_and_refuses_nonsense) {
    const double before = allocator_scavenger_period();
    ASSERT_GT(before, 0.0) << "this WebKit does not offer its allocator's scavenger period";

    ASSERT_TRUE(slow_allocator_scavenger());
    EXPECT_EQ(allocator_scavenger_period(), kScavengerPeriodMs);

    for (const double refused : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_FALSE(slow_allocator_scavenger(refused)) << refused;
        EXPECT_EQ(allocator_scavenger_period(), kScavengerPeriodMs) << refused;
    }
    ASSERT_TRUE(slow_allocator_scavenger(before));
}

}  // namespace
}  // namespace torvel::linux_platform
