#include "platform/linux/allocator_tuning.hpp"

#include <gtest/gtest.h>

#include <glib.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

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

long resident_anonymous_kb() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("RssAnon:", 0) == 0) return std::stol(line.substr(8));
    }
    return -1;
}

// What the panel's painting leaves: many mid-sized blocks freed below one that
// stays, so the heap cannot shrink from its end and the memory stays resident.
std::vector<void*> fragment_the_heap(std::size_t blocks) {
    std::vector<void*> kept;
    std::vector<void*> freed;
    for (std::size_t i = 0; i < blocks; ++i) {
        auto* block = static_cast<char*>(std::malloc(48 * 1024));
        for (std::size_t at = 0; at < 48 * 1024; at += 4096) block[at] = 1;
        (i % 8 == 7 ? kept : freed).push_back(block);
    }
    for (void* block : freed) std::free(block);
    return kept;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitizerAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitizerAllocator = true;
#else
constexpr bool kSanitizerAllocator = false;
#endif
#else
constexpr bool kSanitizerAllocator = false;
#endif

TEST(AllocatorTuning, freed_memory_held_by_the_system_allocator_goes_back_within_one_period) {
    EXPECT_FALSE(trim_system_allocator_periodically(0));
    if (kSanitizerAllocator) GTEST_SKIP() << "the sanitizer's allocator stands in for the system allocator here";

    std::vector<void*> kept = fragment_the_heap(640);  // 30 MB, 26 MB of it freed
    const long held = resident_anonymous_kb();
    ASSERT_TRUE(trim_system_allocator_periodically(1));
    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_timeout_add(2200, [](gpointer data) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(data));
        return G_SOURCE_REMOVE;
    }, loop);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);
    const long after = resident_anonymous_kb();
    EXPECT_LT(after, held - 20 * 1024) << "held " << held << " KB, after a period " << after << " KB";

    for (void* block : kept) std::free(block);
}

}  // namespace
}  // namespace torvel::linux_platform
