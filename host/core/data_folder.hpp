#pragma once

#include <filesystem>

namespace torvel {

inline constexpr const char* kProductName = "TORVEL";
inline constexpr const char* kProductVersion = "0.1.8";
inline constexpr const char* kProductIdentifier = "com.torvel.app";

// $APPDATA/TORVEL when APPDATA is set; otherwise $XDG_CONFIG_HOME/TORVEL, then
// $HOME/.config/TORVEL; "./TORVEL" only when none of these is known.
// The folder is not created here; writers create it when they first write.
[[nodiscard]] std::filesystem::path resolve_data_folder();

}  // namespace torvel
