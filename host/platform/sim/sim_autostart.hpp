#pragma once

#include <mutex>

#include "core/json.hpp"
#include "platform/autostart_port.hpp"
#include "platform/sim/sim_faults.hpp"

namespace torvel::sim {

// A start-at-log-in entry held in memory. `present` is whether the entry
// exists; `user_disabled` is the desktop's own switch, which turns an existing
// entry off without removing it (enabling again clears it). Fault steps:
// autostart.is_enabled, autostart.enable, autostart.disable.
class SimAutostart final : public AutostartPort {
public:
    explicit SimAutostart(SimFaults& faults) : m_faults(faults) {}

    // {"present": bool, "user_disabled": bool}
    void load(const Json& section);
    void set_user_disabled(bool disabled);
    [[nodiscard]] bool present() const;

    PlatformResult<bool> is_enabled() override;
    PlatformResult<void> enable() override;
    PlatformResult<void> disable() override;

private:
    SimFaults& m_faults;
    mutable std::mutex m_mutex;
    bool m_present = false;
    bool m_user_disabled = false;
};

}  // namespace torvel::sim
