/*
 * Turns two environment variables into the ports the host runs on. For the simulated platform, a
 * scenario file is size-checked, parsed and applied to the world before the ports are built over
 * it. Failures come back as text, which run_app hands to fatal().
 */
#include "app/linux/platform_choice.hpp"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

#include "core/json_limits.hpp"
#include "platform/linux/linux_platform.hpp"

namespace torvel {

namespace {

// A scenario lists a handful of devices, players and notifications.
constexpr std::size_t kScenarioSizeLimit = 4 * 1024 * 1024;

std::expected<Json, std::string> read_scenario(const char* path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::unexpected("cannot open the scenario file " + std::string(path));
    std::stringstream text;
    text << file.rdbuf();
    const std::string content = text.str();
    // Checked on the raw text, so content past the limits never reaches the parser.
    if (auto problem = json_limit_problem(content, JsonLimits{.max_bytes = kScenarioSizeLimit})) {
        return std::unexpected("the scenario file " + std::string(path) + " is refused: " + *problem);
    }
    // With exceptions turned off, a syntax error gives a discarded value, which the next check
    // catches.
    Json scenario = Json::parse(content, nullptr, false);
    if (scenario.is_discarded() || !scenario.is_object()) {
        return std::unexpected("the scenario file " + std::string(path) + " is not a JSON object");
    }
    return scenario;
}

}  // namespace

std::expected<HostPlatform, std::string> platform_from_environment() {
    const char* chosen = std::getenv("TORVEL_PLATFORM");
    // A variable that is set but empty counts as unset and selects "linux".
    const std::string_view name = chosen != nullptr && *chosen != '\0' ? chosen : "linux";
    if (name == "linux") return HostPlatform{linux_platform::make_linux_platform(), nullptr};
    if (name != "sim") return std::unexpected("unknown platform \"" + std::string(name) + "\" (expected linux or sim)");

    auto world = sim::make_sim_world();
    if (const char* path = std::getenv("TORVEL_SIM_SCENARIO"); path != nullptr && *path != '\0') {
        auto scenario = read_scenario(path);
        if (!scenario) return std::unexpected(scenario.error());
        sim::apply_scenario(*world, *scenario);
    }
    return HostPlatform{sim::make_sim_platform(world), world};
}

}  // namespace torvel
