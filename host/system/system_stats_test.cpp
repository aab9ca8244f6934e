/*
 * Tests load sampling against simulated system information with queued processor figures and fixed
 * memory sizes. The sampler tests use a fixture member, so each starts without an instance, while
 * the command test goes through the process-wide sampler. Memory sizes are built from powers of
 * two, which makes the expected figures exact or easy to derive.
 */
#include <gtest/gtest.h>

#include <thread>

#include "system/system_commands.hpp"
#include "system/system_stats_service.hpp"
#include "system/system_test_fixture.hpp"

namespace torvel::system::testing {
namespace {

class SystemStats : public SystemCommandTest {
protected:
    SystemStatsSampler sampler;
    std::shared_ptr<SystemInfoPort> port() { return platform.system_info; }
};

TEST_F(SystemStats, one_instance_measures_each_interval_since_the_previous_call) {
    world->system_info->queue_cpu_usage(3.0f);
    world->system_info->queue_cpu_usage(47.5f);
    // 8 GiB in total with 3.5 GiB available leaves 4.5 GiB in use: 4608 MiB, or 56.25 percent.
    world->system_info->set_memory(8ull << 30, (3ull << 30) + (512ull << 20));
    const auto first = sampler.sample(port());
    const auto second = sampler.sample(port());
    // The second call must reuse the instance, since usage is measured from the previous refresh.
    EXPECT_EQ(world->system_info->instances_created(), 1);
    EXPECT_EQ(first.cpu_percent, 3.0f);
    EXPECT_EQ(second.cpu_percent, 47.5f);
    EXPECT_EQ(second.mem_total_mb, 8192u);
    EXPECT_EQ(second.mem_used_mb, 4608u);
    EXPECT_FLOAT_EQ(second.mem_percent, 56.25f);
}

TEST_F(SystemStats, memory_figures_are_shifted_to_mib_and_never_divide_by_zero) {
    const struct {
        std::uint64_t total;
        std::uint64_t available;
        std::uint64_t used_mb;
        float percent;
    } cases[] = {
        {0, 0, 0, 0.0f},
        {1ull << 30, 2ull << 30, 0, 0.0f},  // more available than total, read mid-change
        {3ull << 19, 1ull << 19, 1, 66.666664f},  // 1.5 MiB total: megabytes are shifted, the percentage is not
    };
    // One sampler serves all the cases, so this also shows that memory is read afresh on each
    // call.
    for (const auto& c : cases) {
        world->system_info->set_memory(c.total, c.available);
        const auto load = sampler.sample(port());
        EXPECT_EQ(load.mem_used_mb, c.used_mb) << c.total;
        EXPECT_FLOAT_EQ(load.mem_percent, c.percent) << c.total;
    }
}

TEST_F(SystemStats, overlapping_calls_share_the_single_instance) {
    // The refresh runs under the sampler's lock, so the stall gives the second call time to arrive
    // while the first still holds it.
    world->faults.hang("system.refresh_cpu", std::chrono::milliseconds(50));
    std::thread other([&] { (void)sampler.sample(port()); });
    (void)sampler.sample(port());
    // Both calls must have ended before the count is read.
    other.join();
    EXPECT_EQ(world->system_info->instances_created(), 1);
}

TEST_F(SystemStats, the_command_answers_the_wire_record) {
    world->system_info->queue_cpu_usage(12.3f);
    // 12 of 16 GiB are available, so 4096 MiB or 25 percent are in use.
    world->system_info->set_memory(16ull << 30, 12ull << 30);
    // The process-wide sampler may have seen another world's port first; it
    // starts afresh for this one.
    EXPECT_EQ(run(get_system_stats, "get_system_stats")->dump(),
              R"({"cpuPercent":12.3,"memUsedMb":4096,"memTotalMb":16384,"memPercent":25.0})");
}

TEST_F(SystemStats, a_platform_without_system_information_reads_zero) {
    // A null port is answered with the default record before any instance is made.
    EXPECT_EQ(sampler.sample(nullptr).mem_total_mb, 0u);
}

}  // namespace
}  // namespace torvel::system::testing
