#include "system/battery_service.hpp"

#include "platform/power_port.hpp"
#include "system/port_steps.hpp"

namespace torvel::system {

ServiceResult<BatteryState> get_battery_info(PowerPort* port) {
    if (port == nullptr) {
        return std::unexpected(failure_text("Failed to get power status", missing_facility("power")));
    }
    auto status = port->system_power_status();
    if (!status) {
        return std::unexpected(failure_text("Failed to get power status", status.error()));
    }
    if ((status->battery_flag & SystemPowerStatus::kNoSystemBattery) != 0) {
        return BatteryState{};
    }
    // Whether the machine runs on mains power is deliberately not consulted:
    // a full battery that is not charging reads as not charging while plugged in.
    BatteryState state;
    state.percent = status->battery_life_percent == SystemPowerStatus::kUnknownPercent
                        ? 0
                        : status->battery_life_percent;
    state.is_charging = (status->battery_flag & SystemPowerStatus::kBatteryCharging) != 0;
    state.is_battery_saver = (status->system_status_flag & SystemPowerStatus::kBatterySaverOn) != 0;
    state.has_battery = true;
    return state;
}

}  // namespace torvel::system
