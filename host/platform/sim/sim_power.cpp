/*
 * Holds one power status under a mutex and answers the host's query with a copy of it, unless a
 * fault is scripted for that step. The setters and load build a whole new status and store it
 * through set_status, so a reader never sees half of a change.
 */
#include "platform/sim/sim_power.hpp"

namespace torvel::sim {

SimPower::SimPower(SimFaults& faults) : m_faults(faults) {
    set_battery(76, false, false);
}

PlatformResult<SystemPowerStatus> SimPower::system_power_status() {
    if (auto error = m_faults.check("power.status")) return std::unexpected(*error);
    std::lock_guard lock(m_mutex);
    return m_status;
}

void SimPower::set_status(SystemPowerStatus status) {
    std::lock_guard lock(m_mutex);
    m_status = status;
}

// Line power is derived from charging alone, so a battery that is plugged in but not charging has
// to be given through set_status.
void SimPower::set_battery(std::uint8_t percent, bool charging, bool battery_saver) {
    SystemPowerStatus status;
    status.ac_line_status = charging ? 1 : 0;
    status.battery_flag = charging ? SystemPowerStatus::kBatteryCharging : 0;
    status.battery_life_percent = percent;
    status.system_status_flag = battery_saver ? SystemPowerStatus::kBatterySaverOn : 0;
    set_status(status);
}

void SimPower::set_no_battery() {
    SystemPowerStatus status;
    status.ac_line_status = 1;
    status.battery_flag = SystemPowerStatus::kNoSystemBattery;
    status.battery_life_percent = SystemPowerStatus::kUnknownPercent;
    set_status(status);
}

// A section without "has_battery" counts as having one, so even an empty section ends an earlier
// no-battery state. With "has_battery" false the other keys are ignored.
void SimPower::load(const Json& section) {
    if (!section.is_object()) return;
    if (!section.value("has_battery", true)) {
        set_no_battery();
        return;
    }
    SystemPowerStatus current;
    {
        // The lock covers just this copy, because set_battery below takes the same mutex again
        // through set_status.
        std::lock_guard lock(m_mutex);
        current = m_status;
    }
    // Without a battery the stored percentage is the unknown marker, which must not carry over as
    // a charge: {"has_battery": false} followed by {"charging": true} gives 100 percent.
    const bool had_battery = (current.battery_flag & SystemPowerStatus::kNoSystemBattery) == 0;
    const auto percent = static_cast<std::uint8_t>(
        section.value("percent", had_battery ? static_cast<unsigned>(current.battery_life_percent) : 100u));
    const bool charging = section.value("charging", (current.battery_flag & SystemPowerStatus::kBatteryCharging) != 0);
    const bool saver =
        section.value("battery_saver", (current.system_status_flag & SystemPowerStatus::kBatterySaverOn) != 0);
    set_battery(percent, charging, saver);
}

}  // namespace torvel::sim
