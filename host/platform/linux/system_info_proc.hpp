#pragma once

#include <memory>

#include "platform/system_info_port.hpp"

namespace torvel::linux_platform {

// Processor usage from /proc/stat and memory from /proc/meminfo, where
// MemAvailable is what the kernel reckons can be handed out without swapping.
[[nodiscard]] std::shared_ptr<SystemInfoPort> make_linux_system_info_port();

}  // namespace torvel::linux_platform
