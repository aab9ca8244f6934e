#pragma once

#include <filesystem>

namespace torvel {

inline constexpr const char* kProductName = "TORVEL";
inline constexpr const char* kProductVersion = "0.1.8";
inline constexpr const char* kProductIdentifier = "com.torvel.app";
// The desktop entry id the desktop knows TORVEL by (the installed launcher
// entry "com.torvel.app.desktop", the bus name of the running instance, the
// autostart entry, the program name, the notifications TORVEL sends): one
// value, so each of them finds the others.
inline constexpr const char* kDesktopEntryId = kProductIdentifier;
// The autostart entry's name before the id above was adopted; read and
// removed so a user's earlier choice carries over.
inline constexpr const char* kEarlierAutostartEntryId = "torvel";

enum class DataFolderUse { real_platform, simulated_platform };

// $APPDATA/TORVEL when APPDATA is set; otherwise $XDG_CONFIG_HOME/TORVEL, then
// $HOME/.config/TORVEL; "./TORVEL" only when none of these is known.
// The simulated platform's key protection is only a mask, so without APPDATA
// it keeps to a sibling folder, TORVEL-sim, and never reads or replaces the
// real app's files (its key file above all).
// The folder is not created here; writers create it when they first write.
[[nodiscard]] std::filesystem::path resolve_data_folder(DataFolderUse use = DataFolderUse::real_platform);

}  // namespace torvel
