#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/brightness_port.hpp"

namespace torvel::linux_platform {

// Monitors spoken to over DDC/CI through libddcutil. The library is loaded
// on first use, with standard output silenced while it starts, since it
// announces itself there.
class DdcutilMonitors {
public:
    // Every display the library detects, DDC/CI-capable or not: a monitor
    // that does not answer DDC/CI still counts and fails when read.
    [[nodiscard]] PlatformResult<std::uint32_t> count();
    [[nodiscard]] PlatformResult<std::vector<std::unique_ptr<PhysicalMonitor>>> open(std::uint32_t count);
};

}  // namespace torvel::linux_platform
