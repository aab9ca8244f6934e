/*
 * Feeds raw power status values to the simulated power port and compares the JSON text of the
 * battery command, so key order counts as well as values. A second test makes the status read fail
 * and checks the error text.
 */
#include <gtest/gtest.h>

#include "system/system_commands.hpp"
#include "system/system_test_fixture.hpp"

namespace torvel::system::testing {
namespace {

class BatteryCommand : public SystemCommandTest {};

TEST_F(BatteryCommand, reads_the_power_status_bits) {
    using S = SystemPowerStatus;
    // The flag rows mix in other bits to show that the charging and battery saver bits are tested
    // singly. An unknown percent of 255 reads as 0 but still counts as a battery.
    const struct {
        std::uint8_t ac;
        std::uint8_t flag;
        std::uint8_t percent;
        std::uint8_t status;
        const char* expected;
    } cases[] = {
        // No system battery: everything zero, whatever else is set.
        {1, S::kNoSystemBattery, 255, 0, R"({"percent":0,"is_charging":false,"is_battery_saver":false,"has_battery":false})"},
        {1, S::kNoSystemBattery | S::kBatteryCharging, 80, 1,
         R"({"percent":0,"is_charging":false,"is_battery_saver":false,"has_battery":false})"},
        // The charge cannot be told.
        {0, 0, 255, 0, R"({"percent":0,"is_charging":false,"is_battery_saver":false,"has_battery":true})"},
        {1, S::kBatteryCharging | 1, 42, 0, R"({"percent":42,"is_charging":true,"is_battery_saver":false,"has_battery":true})"},
        {0, 4, 5, S::kBatterySaverOn, R"({"percent":5,"is_charging":false,"is_battery_saver":true,"has_battery":true})"},
        // Full and plugged in but not charging: mains power is not consulted.
        {1, 1, 100, 0, R"({"percent":100,"is_charging":false,"is_battery_saver":false,"has_battery":true})"},
    };
    for (const auto& c : cases) {
        // The braces fill the status by position, so the order mains, flag, percent, status must
        // match the struct.
        world->power->set_status(SystemPowerStatus{c.ac, c.flag, c.percent, c.status});
        EXPECT_EQ(run(get_battery_info, "get_battery_info").value().dump(), c.expected);
    }
}

TEST_F(BatteryCommand, a_failed_status_read_is_reported) {
    // The expected text is the step's prefix, the platform's message and its code as eight hex
    // digits.
    fail_step("power.status", PlatformError{0x0000001F, "A device attached to the system is not functioning."});
    EXPECT_EQ(error_of(get_battery_info, "get_battery_info"),
              "Failed to get power status: A device attached to the system is not functioning. (0x0000001F)");
}

}  // namespace
}  // namespace torvel::system::testing
