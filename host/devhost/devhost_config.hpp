#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>

namespace torvel::devhost {

enum class PlatformChoice { linux_desktop, simulated };

// How one dev host run is set up. Like the app, it takes no command-line
// options: everything comes from the environment.
struct DevhostConfig {
    std::uint16_t port = 0;  // 0: any free port
    std::string token;
    PlatformChoice platform = PlatformChoice::linux_desktop;
    std::optional<std::filesystem::path> scenario;  // sim only
};

// Reads TORVEL_DEVHOST_PORT, TORVEL_DEVHOST_TOKEN, TORVEL_PLATFORM and
// TORVEL_SIM_SCENARIO through `lookup` (getenv in the program). A value
// that cannot be used is an error, never silently replaced.
using EnvironmentLookup = std::optional<std::string> (*)(const char* name);
[[nodiscard]] std::expected<DevhostConfig, std::string> read_devhost_config(EnvironmentLookup lookup);

[[nodiscard]] std::optional<std::string> process_environment(const char* name);

}  // namespace torvel::devhost
