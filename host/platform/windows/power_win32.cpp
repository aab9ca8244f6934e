#include "platform/windows/power_win32.hpp"

#include <windows.h>

#include "platform/windows/win32_error.hpp"

namespace torvel::windows_platform {

namespace {

class Win32Power : public PowerPort {
public:
    PlatformResult<SystemPowerStatus> system_power_status() override {
        SYSTEM_POWER_STATUS status{};
        if (!GetSystemPowerStatus(&status)) return last_error_failure<SystemPowerStatus>();
        SystemPowerStatus result;
        result.ac_line_status = status.ACLineStatus;
        result.battery_flag = status.BatteryFlag;
        result.battery_life_percent = status.BatteryLifePercent;
        // The byte after the percentage: battery saver in bit 0 (older
        // headers call it reserved).
        result.system_status_flag = status.Reserved1;
        return result;
    }
};

}  // namespace

std::shared_ptr<PowerPort> make_windows_power_port() { return std::make_shared<Win32Power>(); }

}  // namespace torvel::windows_platform
