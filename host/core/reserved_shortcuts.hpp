#pragma once

#include <string>

namespace torvel {

// The shortcut mapping kept for later, one line per shortcut ending in a
// line break, as written to the diagnostic output at start-up. Nothing is
// registered with the system, so pressing these keys does nothing.
[[nodiscard]] std::string reserved_shortcut_lines();

}  // namespace torvel
