#pragma once

#include <cstddef>

#include "system/system_records.hpp"

namespace torvel {
class ForegroundPort;
}

namespace torvel::system {

inline constexpr std::size_t kMaxForegroundTitleLength = 140;

// The foreground window's title (at most 140 characters) and the file name of
// its process's executable, or the window's application id where the process
// is unknown. Never fails: what cannot be read is empty.
[[nodiscard]] ForegroundApp get_foreground_app(ForegroundPort* port);

}  // namespace torvel::system
