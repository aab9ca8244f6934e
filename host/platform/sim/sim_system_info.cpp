/*
 * Serves processor and memory figures from one shared SimSystemInfo to the instances it creates.
 * Each instance keeps its own copy of the figures, which changes only when that instance is
 * refreshed. The processor queue is shared, so a figure taken by one instance is gone for the
 * others.
 */
#include "platform/sim/sim_system_info.hpp"

#include <tuple>

namespace torvel::sim {
namespace {

// Reads zero for every figure until the matching refresh has run. It refers to its owner without
// owning it, so the SimSystemInfo must outlive it.
class SimInstance : public SystemInformation {
public:
    explicit SimInstance(SimSystemInfo& owner) : m_owner(owner) {}

    // The check is made for its delay alone; its error is dropped, since a refresh has no way to
    // return one.
    void refresh_cpu_usage() override {
        (void)m_owner.faults().check("system.refresh_cpu");
        m_cpu = m_owner.next_cpu_usage();
    }
    void refresh_memory() override {
        (void)m_owner.faults().check("system.refresh_memory");
        std::tie(m_total, m_available) = m_owner.memory();
    }
    float cpu_usage() const override { return m_cpu; }
    std::uint64_t total_memory_bytes() const override { return m_total; }
    std::uint64_t available_memory_bytes() const override { return m_available; }

private:
    SimSystemInfo& m_owner;
    float m_cpu = 0.0f;
    std::uint64_t m_total = 0;
    std::uint64_t m_available = 0;
};

}  // namespace

std::unique_ptr<SystemInformation> SimSystemInfo::create_instance() {
    {
        std::lock_guard lock(m_mutex);
        ++m_instances;
    }
    return std::make_unique<SimInstance>(*this);
}

void SimSystemInfo::queue_cpu_usage(float percent) {
    std::lock_guard lock(m_mutex);
    m_cpu_queue.push_back(percent);
}

void SimSystemInfo::set_memory(std::uint64_t total_bytes, std::uint64_t available_bytes) {
    std::lock_guard lock(m_mutex);
    m_total = total_bytes;
    m_available = available_bytes;
}

int SimSystemInfo::instances_created() const {
    std::lock_guard lock(m_mutex);
    return m_instances;
}

// With 10 and 20 queued, successive calls give 10, 20, 20: the last figure taken is remembered for
// when the queue runs dry.
float SimSystemInfo::next_cpu_usage() {
    std::lock_guard lock(m_mutex);
    if (!m_cpu_queue.empty()) {
        m_cpu_last = m_cpu_queue.front();
        m_cpu_queue.pop_front();
    }
    return m_cpu_last;
}

std::pair<std::uint64_t, std::uint64_t> SimSystemInfo::memory() const {
    std::lock_guard lock(m_mutex);
    return {m_total, m_available};
}

void SimSystemInfo::load(const Json& section) {
    if (!section.is_object()) return;
    if (auto cpu = section.find("cpu_percent"); cpu != section.end()) {
        std::lock_guard lock(m_mutex);
        // Figures left from an earlier scenario are dropped in either form. An array queues new
        // ones, and if it is empty the last figure taken stays; a single number becomes the answer
        // to every refresh until more are queued.
        m_cpu_queue.clear();
        if (cpu->is_array()) {
            for (const auto& value : *cpu) m_cpu_queue.push_back(value.get<float>());
        } else if (cpu->is_number()) {
            m_cpu_last = cpu->get<float>();
        }
    }
    // The current values serve as defaults, so a section naming one memory key leaves the other
    // unchanged. The lock above has ended by here, as both calls take it themselves.
    auto [total, available] = memory();
    set_memory(section.value("memory_total_bytes", total), section.value("memory_available_bytes", available));
}

}  // namespace torvel::sim
