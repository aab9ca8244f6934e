#pragma once

#include "system/system_records.hpp"

namespace torvel {
struct Platform;
}

namespace torvel::system {

// Which features this host offers: the platform's name and, for each feature,
// whether its facility answered just now. A facility that is missing or fails
// its first step reads as not offered, so the page does not poll it.
[[nodiscard]] PlatformCapabilities get_platform_capabilities(const Platform& platform);

}  // namespace torvel::system
