/*
 * Loads the processors with spinning threads and checks that figures from the real system counters
 * respond, once on an instance from the port and once through SystemStatsSampler. Both tests
 * sample, spin and sample again, since a usage figure covers the time between two refreshes.
 */
#include "platform/windows/system_info_win32.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "system/system_stats_service.hpp"

namespace torvel::windows_platform {
namespace {

// Keeps every processor busy for a while.
void spin_for(std::chrono::milliseconds duration) {
    std::atomic<bool> stop = false;
    std::vector<std::thread> spinners;
    // hardware_concurrency may return 0 when the count is unknown; one thread then still spins.
    const unsigned count = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < count; ++i) {
        spinners.emplace_back([&stop] {
            volatile std::uint64_t sink = 0;
            while (!stop.load(std::memory_order_relaxed)) sink = sink + 1;
        });
    }
    std::this_thread::sleep_for(duration);
    stop = true;
    // The threads hold a reference to the local stop flag, so they must have ended before it goes
    // out of scope.
    for (auto& spinner : spinners) spinner.join();
}

TEST(Win32SystemInfo, measures_processor_use_since_the_previous_refresh_and_physical_memory) {
    auto port = make_windows_system_info_port();
    auto info = port->create_instance();
    info->refresh_cpu_usage();
    EXPECT_EQ(info->cpu_usage(), 0.0f) << "nothing to compare the first sample with";

    spin_for(std::chrono::milliseconds(400));
    info->refresh_cpu_usage();
    EXPECT_GT(info->cpu_usage(), 20.0f);
    EXPECT_LE(info->cpu_usage(), 100.0f);

    info->refresh_memory();
    // 64ull << 20 is 64 MiB in bytes, 67108864.
    EXPECT_GT(info->total_memory_bytes(), 64ull << 20);
    EXPECT_GT(info->available_memory_bytes(), 0u);
    EXPECT_LE(info->available_memory_bytes(), info->total_memory_bytes());
}

TEST(Win32SystemInfo, the_stats_command_reports_the_same_figures_in_mebibytes) {
    auto port = make_windows_system_info_port();
    system::SystemStatsSampler sampler;
    (void)sampler.sample(port);
    spin_for(std::chrono::milliseconds(300));
    const system::SystemLoad load = sampler.sample(port);
    EXPECT_GT(load.cpu_percent, 10.0f);
    // The same 64 MiB floor as in the test above, here already in mebibytes.
    EXPECT_GT(load.mem_total_mb, 64u);
    EXPECT_LE(load.mem_used_mb, load.mem_total_mb);
    EXPECT_GT(load.mem_percent, 0.0f);
    EXPECT_LE(load.mem_percent, 100.0f);
}

}  // namespace
}  // namespace torvel::windows_platform
