/*
 * Takes processor and memory figures from one cached instance, with creation, refresh and reading
 * under a single lock.
 */
#include "system/system_stats_service.hpp"

#include "platform/system_info_port.hpp"

namespace torvel::system {

// Defined here because destroying the unique_ptr member needs the complete type, which the header
// only declares.
SystemStatsSampler::SystemStatsSampler() = default;
SystemStatsSampler::~SystemStatsSampler() = default;

SystemLoad SystemStatsSampler::sample(const std::shared_ptr<SystemInfoPort>& port) {
    if (!port) {
        return SystemLoad{};
    }
    std::lock_guard lock(m_mutex);
    // An expired owner locks to null and so never equals the port, even if a new port reuses the
    // old address.
    if (!m_instance || m_owner.lock() != port) {
        m_instance = port->create_instance();
        m_owner = port;
    }
    if (!m_instance) {
        return SystemLoad{};
    }
    m_instance->refresh_cpu_usage();
    m_instance->refresh_memory();
    const std::uint64_t total = m_instance->total_memory_bytes();
    const std::uint64_t available = m_instance->available_memory_bytes();
    // A figure read mid-change could show more available than total; that
    // reads as nothing in use rather than as a wrapped-around huge number.
    const std::uint64_t used = total > available ? total - available : 0;
    SystemLoad load;
    load.cpu_percent = m_instance->cpu_usage();
    load.mem_total_mb = total >> 20;
    load.mem_used_mb = used >> 20;
    // Taken from the bytes: 1 of 1.5 MiB is 66.7 percent, while the shifted figures would give
    // 100.
    load.mem_percent =
        total == 0 ? 0.0f : static_cast<float>(static_cast<double>(used) / static_cast<double>(total) * 100.0);
    return load;
}

SystemStatsSampler& process_stats_sampler() {
    static SystemStatsSampler sampler;
    return sampler;
}

}  // namespace torvel::system
