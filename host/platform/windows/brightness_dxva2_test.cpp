/*
 * Drives the brightness port directly and then through the brightness service, and checks that the
 * two agree. What is expected depends on the machine: the count fails, the monitor does not
 * answer, or its brightness can be changed and read back. Each of the first two cases ends the
 * test early, after checking the service's error text.
 */
#include "platform/windows/brightness_dxva2.hpp"

#include <gtest/gtest.h>

#include "system/brightness_service.hpp"
#include "platform/windows/windows_test_support.hpp"

namespace torvel::windows_platform {
namespace {

class Dxva2BrightnessTest : public ::testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running at all.
    void SetUp() override {
        if (windows_testing::running_under_wine() && !windows_testing::desktop_services_running()) {
            GTEST_SKIP() << "needs the virtual display of tests/windows/run.sh";
        }
    }
    std::shared_ptr<BrightnessPort> m_port = make_windows_brightness_port();
};

TEST_F(Dxva2BrightnessTest, the_commands_read_and_set_the_first_physical_monitor_or_say_it_does_not_answer) {
    EXPECT_TRUE(m_port->library_displays().empty());
    auto count = m_port->physical_monitor_count();
    if (windows_testing::running_under_wine()) {
        // Wine's dxva2 has no physical monitors: the count is the failing step.
        ASSERT_FALSE(count);
        // The error code is compared in HRESULT form: Win32 error 120 becomes 0x80070078.
        EXPECT_EQ(count.error().code, static_cast<std::uint32_t>(HRESULT_FROM_WIN32(ERROR_CALL_NOT_IMPLEMENTED)));
        const system::BrightnessState state = system::get_system_brightness(m_port.get());
        EXPECT_FALSE(state.is_supported);
        EXPECT_EQ(system::set_system_brightness(m_port.get(), 40),
                  std::unexpected("Failed to get monitor count: " + count.error().describe()));
        return;
    }
    ASSERT_TRUE(count) << count.error().describe();
    ASSERT_GE(*count, 1u);
    auto monitors = m_port->physical_monitors(*count);
    ASSERT_TRUE(monitors) << monitors.error().describe();
    ASSERT_EQ(monitors->size(), *count);
    auto range = monitors->front()->brightness();
    // Gives the monitor handles back before the service opens its own; range is a separate value
    // and stays usable.
    monitors->clear();

    const system::BrightnessState state = system::get_system_brightness(m_port.get());
    if (!range) {
        // A monitor that does not speak DDC/CI (every monitor under Wine).
        EXPECT_FALSE(state.is_supported);
        // An unsupported monitor is reported at full level, not at 0.
        EXPECT_EQ(state.level, 100u);
        EXPECT_EQ(system::set_system_brightness(m_port.get(), 40),
                  std::unexpected(std::string("Failed to read brightness range - DDC/CI may not be supported")));
        return;
    }
    ASSERT_TRUE(state.is_supported);
    EXPECT_EQ(state.min, range->minimum);
    EXPECT_EQ(state.max, range->maximum);
    // Kept so that the last step can put the screen back to the level it had.
    const std::uint32_t before = state.level;
    ASSERT_TRUE(system::set_system_brightness(m_port.get(), 40));
    // The level goes through the monitor's whole-number scale and back, so rounding may move it by
    // one.
    EXPECT_NEAR(system::get_system_brightness(m_port.get()).level, 40.0, 1.0);
    ASSERT_TRUE(system::set_system_brightness(m_port.get(), before));
}

}  // namespace
}  // namespace torvel::windows_platform
