#pragma once

#include <expected>
#include <memory>
#include <string>

#include "platform/platform.hpp"
#include "platform/sim/sim_world.hpp"

namespace torvel {

// The platform a host process runs on, chosen by TORVEL_PLATFORM: "linux"
// (the default) or "sim". On "sim" the world is loaded from the scenario file
// named by TORVEL_SIM_SCENARIO, when set, and kept here for control endpoints.
struct HostPlatform {
    Platform platform;
    std::shared_ptr<sim::SimWorld> sim_world;  // null on "linux"
};

// Fails with the reason the process cannot start (an unknown platform name,
// an unreadable or malformed scenario file).
[[nodiscard]] std::expected<HostPlatform, std::string> platform_from_environment();

}  // namespace torvel
