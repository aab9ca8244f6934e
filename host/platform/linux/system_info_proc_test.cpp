/*
 * Checks the processor and memory figures against the real machine by sampling twice through
 * SystemStatsSampler, with busy work in between. Memory is compared with a separate reading of
 * /proc/meminfo.
 */
#include "platform/linux/system_info_proc.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include "platform/linux/system_services_test_support.hpp"
#include "system/system_stats_service.hpp"

namespace torvel::linux_platform {
namespace {

std::uint64_t meminfo_kib(const std::string& key) {
    std::ifstream in("/proc/meminfo");
    std::string name;
    std::uint64_t value = 0;
    std::string unit;
    // Reads name, value and unit as triples, so it ends at the first entry that breaks that
    // pattern; a key not found by then gives 0.
    while (in >> name >> value >> unit) {
        if (name == key + ":") return value;
    }
    return 0;
}

TEST(ProcSystemInformation, reports_load_and_memory_of_this_machine) {
    if (!system_testing::services_running()) GTEST_SKIP() << "runs with the real-service tests";
    system::SystemStatsSampler sampler;
    std::shared_ptr<SystemInfoPort> port = make_linux_system_info_port();
    (void)sampler.sample(port);
    // Keep one core busy for a while so the second sample has work to measure.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    // volatile keeps the compiler from dropping the additions, whose result is otherwise unused.
    volatile std::uint64_t spin = 0;
    while (std::chrono::steady_clock::now() < until) spin = spin + 1;
    const auto load = sampler.sample(port);

    EXPECT_GT(load.cpu_percent, 0.0f);
    EXPECT_LE(load.cpu_percent, 100.0f);
    // The shift divides KiB by 1024, rounding down: 16384000 KiB is 16000.
    EXPECT_EQ(load.mem_total_mb, meminfo_kib("MemTotal") >> 10);
    EXPECT_GT(load.mem_used_mb, 0u);
    EXPECT_LT(load.mem_used_mb, load.mem_total_mb);
    EXPECT_GT(load.mem_percent, 0.0f);
    EXPECT_LT(load.mem_percent, 100.0f);
}

}  // namespace
}  // namespace torvel::linux_platform
