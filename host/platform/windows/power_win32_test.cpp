/*
 * Reads the machine's real power status through the port, then checks that get_battery_info, given
 * the same port, agrees with it.
 */
#include "platform/windows/power_win32.hpp"

#include <gtest/gtest.h>

#include "system/battery_service.hpp"

namespace torvel::windows_platform {
namespace {

TEST(Win32Power, reports_the_system_encoding_and_the_battery_command_reads_it) {
    auto port = make_windows_power_port();
    auto status = port->system_power_status();
    ASSERT_TRUE(status) << status.error().describe();
    // 255 is the system's value for an unknown line status or percentage, so a machine without a
    // battery passes too.
    EXPECT_TRUE(status->ac_line_status == 0 || status->ac_line_status == 1 || status->ac_line_status == 255)
        << int(status->ac_line_status);
    EXPECT_TRUE(status->battery_life_percent <= 100 || status->battery_life_percent == 255)
        << int(status->battery_life_percent);

    auto battery = system::get_battery_info(port.get());
    ASSERT_TRUE(battery) << battery.error();
    const bool no_battery = (status->battery_flag & SystemPowerStatus::kNoSystemBattery) != 0;
    EXPECT_EQ(battery->has_battery, !no_battery);
    // The service has to turn an unknown 255 into something within 0 to 100.
    EXPECT_LE(battery->percent, 100u);
}

}  // namespace
}  // namespace torvel::windows_platform
