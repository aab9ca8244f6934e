#pragma once

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "platform/platform_error.hpp"

namespace torvel::sim {

// Per-step fault injection shared by every simulated port. A step is named
// "{facility}.{step}", e.g. "audio.default_endpoint" or "window.set_size".
// A fault either fails the call with a given error or hangs it for a while
// (to drive time-out paths), once or every time.
class SimFaults {
public:
    void fail(std::string step, PlatformError error, bool once = false);
    void hang(std::string step, std::chrono::milliseconds duration, bool once = false);
    void clear(std::string_view step);
    void clear_all();

    // Called by a simulated port at the start of a step: sleeps for a hang,
    // then answers the scripted error, if any.
    [[nodiscard]] std::optional<PlatformError> check(std::string_view step);

    // Scenario form: {"audio.default_endpoint": {"code": 2147942402, "message": "...", "once": false,
    //                  "hang_ms": 0}, ...}
    void load(const Json& faults);

private:
    struct Fault {
        std::optional<PlatformError> error;
        std::chrono::milliseconds hang{0};
        bool once = false;
    };
    std::mutex m_mutex;
    std::map<std::string, Fault, std::less<>> m_faults;
};

}  // namespace torvel::sim
