#pragma once

#include <memory>
#include <mutex>

#include "system/system_records.hpp"

namespace torvel {
class SystemInfoPort;
class SystemInformation;
}  // namespace torvel

namespace torvel::system {

// Holds the one system-information instance, created on first use and kept
// behind a lock, so processor usage is measured from one call to the next
// and overlapping calls refresh one after the other.
class SystemStatsSampler {
public:
    SystemStatsSampler();
    ~SystemStatsSampler();
    SystemStatsSampler(const SystemStatsSampler&) = delete;
    SystemStatsSampler& operator=(const SystemStatsSampler&) = delete;

    // Never fails; without a port every figure is 0.
    [[nodiscard]] SystemLoad sample(const std::shared_ptr<SystemInfoPort>& port);

private:
    std::mutex m_mutex;
    // A running host has one platform; the instance is rebuilt only when a
    // different port asks (tests build many platforms in one process).
    std::weak_ptr<SystemInfoPort> m_owner;
    std::unique_ptr<SystemInformation> m_instance;
};

// The process-wide sampler used by the command.
[[nodiscard]] SystemStatsSampler& process_stats_sampler();

}  // namespace torvel::system
