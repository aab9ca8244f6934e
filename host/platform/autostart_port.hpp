#pragma once

#include "platform/platform_error.hpp"

namespace torvel {

// The per-user start-at-log-in entry for this executable, started with no
// extra command-line arguments. The entry is the only record of the state.
class AutostartPort {
public:
    virtual ~AutostartPort() = default;
    // Whether the entry exists and the user has not switched it off.
    [[nodiscard]] virtual PlatformResult<bool> is_enabled() = 0;
    [[nodiscard]] virtual PlatformResult<void> enable() = 0;
    [[nodiscard]] virtual PlatformResult<void> disable() = 0;
};

}  // namespace torvel
