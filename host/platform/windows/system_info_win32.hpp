#pragma once

#include <memory>

#include "platform/system_info_port.hpp"

namespace torvel::windows_platform {

// Processor usage from GetSystemTimes (busy time over all time since the
// previous refresh) and physical memory from GlobalMemoryStatusEx.
[[nodiscard]] std::shared_ptr<SystemInfoPort> make_windows_system_info_port();

}  // namespace torvel::windows_platform
