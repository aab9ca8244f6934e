#include "platform/linux/linux_platform.hpp"

// Each facility's Linux port is created here, one line each.
// TORVEL-LINUX-INCLUDES

namespace torvel::linux_platform {

Platform make_linux_platform() {
    Platform platform;
    platform.name = "linux";
    // TORVEL-LINUX-PORTS
    return platform;
}

}  // namespace torvel::linux_platform
