/*
 * Declares the battery query; a null port gives an error.
 */
#pragma once

#include "system/system_records.hpp"

namespace torvel {
class PowerPort;
}

namespace torvel::system {

[[nodiscard]] ServiceResult<BatteryState> get_battery_info(PowerPort* port);

}  // namespace torvel::system
