#include "devhost/scenario_file.hpp"

#include <fstream>
#include <sstream>
#include <fmt/format.h>

namespace torvel::devhost {

std::expected<Json, std::string> read_scenario_file(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return std::unexpected(fmt::format("Failed to open the scenario file {}", path.string()));
    }
    std::stringstream text;
    text << file.rdbuf();
    Json scenario;
    try {
        scenario = Json::parse(text.str(), nullptr, true, true);
    } catch (const Json::parse_error& error) {
        // The parser's text names the line and column, which is what a person editing the file needs.
        return std::unexpected(fmt::format("The scenario file {} is not valid JSON: {}", path.string(), error.what()));
    }
    if (!scenario.is_object()) {
        return std::unexpected(fmt::format("The scenario file {} must hold a JSON object", path.string()));
    }
    return scenario;
}

}  // namespace torvel::devhost
