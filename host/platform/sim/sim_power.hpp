#pragma once

#include <mutex>

#include "core/json.hpp"
#include "platform/power_port.hpp"
#include "platform/sim/sim_faults.hpp"

namespace torvel::sim {

// The machine's power status, in the system's encoding. Fault step: power.status.
class SimPower : public PowerPort {
public:
    explicit SimPower(SimFaults& faults);

    PlatformResult<SystemPowerStatus> system_power_status() override;

    void set_status(SystemPowerStatus status);
    // Convenience for the usual cases; `percent` 255 means "cannot tell".
    void set_battery(std::uint8_t percent, bool charging, bool battery_saver);
    void set_no_battery();

    // The scenario's "power" section (see docs/sim-scenario.md).
    void load(const Json& section);

private:
    SimFaults& m_faults;
    mutable std::mutex m_mutex;
    SystemPowerStatus m_status;
};

}  // namespace torvel::sim
