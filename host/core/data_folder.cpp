/*
 * Builds the data folder path from the first usable environment variable in a fixed order, without
 * touching the disk.
 */
#include "core/data_folder.hpp"

#include <cstdlib>
#include <string>

namespace torvel {

namespace {

// A variable set to "" counts as unset; otherwise an empty XDG_CONFIG_HOME would give the relative
// path "TORVEL" instead of falling through to HOME.
const char* non_empty_env(const char* name) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? value : nullptr;
}

}  // namespace

std::filesystem::path resolve_data_folder(DataFolderUse use) {
    if (const char* appdata = non_empty_env("APPDATA")) {
        return std::filesystem::path(appdata) / kProductName;
    }
    const std::string name =
        use == DataFolderUse::simulated_platform ? std::string(kProductName) + "-sim" : std::string(kProductName);
    if (const char* config = non_empty_env("XDG_CONFIG_HOME")) {
        return std::filesystem::path(config) / name;
    }
    if (const char* home = non_empty_env("HOME")) {
        return std::filesystem::path(home) / ".config" / name;
    }
    return std::filesystem::path(".") / name;
}

}  // namespace torvel
