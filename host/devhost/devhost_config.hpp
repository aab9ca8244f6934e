#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

namespace torvel::devhost {

// Where the dev host listens and the token it asks for. Like the app, it
// takes no command-line options: everything comes from the environment
// (the platform and the data folder are chosen exactly as the app does).
struct DevhostConfig {
    std::uint16_t port = 0;  // 0: any free port
    std::string token;
};

// Reads TORVEL_DEVHOST_PORT and TORVEL_DEVHOST_TOKEN through `lookup`
// (getenv in the program). A value that cannot be used is an error, never
// silently replaced; without a token a fresh random one is made.
using EnvironmentLookup = std::optional<std::string> (*)(const char* name);
[[nodiscard]] std::expected<DevhostConfig, std::string> read_devhost_config(EnvironmentLookup lookup);

[[nodiscard]] std::optional<std::string> process_environment(const char* name);

}  // namespace torvel::devhost
