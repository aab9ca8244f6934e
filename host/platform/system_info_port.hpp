#pragma once

#include <cstdint>
#include <memory>

namespace torvel {

// A system-information instance: it keeps what it needs between refreshes
// (the previous processor sample), so processor usage measures the time
// since the previous refresh. Refreshes never fail; a figure that cannot be
// read stays at its last value (0 at first).
class SystemInformation {
public:
    virtual ~SystemInformation() = default;
    virtual void refresh_cpu_usage() = 0;
    virtual void refresh_memory() = 0;
    // Overall processor usage in percent over the last refresh interval.
    [[nodiscard]] virtual float cpu_usage() const = 0;
    [[nodiscard]] virtual std::uint64_t total_memory_bytes() const = 0;
    [[nodiscard]] virtual std::uint64_t available_memory_bytes() const = 0;
};

class SystemInfoPort {
public:
    virtual ~SystemInfoPort() = default;
    // A new, empty instance (nothing sampled yet).
    [[nodiscard]] virtual std::unique_ptr<SystemInformation> create_instance() = 0;
};

}  // namespace torvel
