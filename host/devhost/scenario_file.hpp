#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "core/json.hpp"

namespace torvel::devhost {

// Reads a scenario file (JSON; `//` and `/* */` comments allowed, so a
// hand-written scenario can explain itself). The whole document must be an object.
[[nodiscard]] std::expected<Json, std::string> read_scenario_file(const std::filesystem::path& path);

}  // namespace torvel::devhost
