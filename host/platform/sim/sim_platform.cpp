#include "platform/sim/sim_world.hpp"

// Each facility's simulated port is created and wired here, one line each.
// TORVEL-SIM-INCLUDES

namespace torvel::sim {

std::shared_ptr<SimWorld> make_sim_world() {
    auto world = std::make_shared<SimWorld>();
    // TORVEL-SIM-CREATE
    return world;
}

Platform make_sim_platform(const std::shared_ptr<SimWorld>& world) {
    Platform platform;
    platform.name = "sim";
    // TORVEL-SIM-PORTS
    (void)world;
    return platform;
}

void apply_scenario(SimWorld& world, const Json& scenario) {
    if (!scenario.is_object()) return;
    if (auto faults = scenario.find("faults"); faults != scenario.end()) {
        world.faults.load(*faults);
    }
    // TORVEL-SIM-SCENARIO
}

}  // namespace torvel::sim
