#pragma once

#include <cstdint>
#include <deque>
#include <utility>
#include <mutex>

#include "core/json.hpp"
#include "platform/sim/sim_faults.hpp"
#include "platform/system_info_port.hpp"

namespace torvel::sim {

// Processor and memory figures, in memory. Each processor refresh takes the
// next queued usage figure (the last one stays once the queue is empty). It
// counts the instances it created. Fault steps (a hang delays the refresh;
// refreshes cannot fail): system.refresh_cpu, system.refresh_memory.
class SimSystemInfo : public SystemInfoPort {
public:
    explicit SimSystemInfo(SimFaults& faults) : m_faults(faults) {}

    std::unique_ptr<SystemInformation> create_instance() override;

    void queue_cpu_usage(float percent);
    void set_memory(std::uint64_t total_bytes, std::uint64_t available_bytes);
    [[nodiscard]] int instances_created() const;

    // The scenario's "system" section (see docs/sim-scenario.md).
    void load(const Json& section);

    // Used by the instances.
    [[nodiscard]] float next_cpu_usage();
    [[nodiscard]] std::pair<std::uint64_t, std::uint64_t> memory() const;
    SimFaults& faults() { return m_faults; }

private:
    SimFaults& m_faults;
    mutable std::mutex m_mutex;
    std::deque<float> m_cpu_queue;
    float m_cpu_last = 12.5f;
    std::uint64_t m_total = 16ull << 30;
    std::uint64_t m_available = 10ull << 30;
    int m_instances = 0;
};

}  // namespace torvel::sim
