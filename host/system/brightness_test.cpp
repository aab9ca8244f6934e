/*
 * Checks the brightness commands against simulated library displays and DDC/CI monitors, which the
 * fixture empties before a test adds its own. The tests cover the order in which displays are
 * tried, the arithmetic of the fallback and the error text of each of its steps. After each test
 * the fixture also checks that no monitor handle is still open.
 */
#include <gtest/gtest.h>

#include "system/system_commands.hpp"
#include "system/system_test_fixture.hpp"

namespace torvel::system::testing {
namespace {

using sim::SimLibraryDisplay;
using sim::SimMonitor;

const PlatformError kEnumerationError{0x80004005, "Unspecified error"};
// The JSON of a default BrightnessState. Its level of 100 is a placeholder, not a reading, so
// is_supported has to be looked at first.
constexpr const char* kUnsupported = R"({"level":100,"min":0,"max":100,"is_supported":false})";

class BrightnessCommands : public SystemCommandTest {
protected:
    void SetUp() override {
        world->brightness->set_library_displays({});
        world->brightness->set_monitors({});
    }

    std::string get() { return run(get_system_brightness, "get_system_brightness").value().dump(); }
    std::string set_error(std::uint32_t level) {
        return error_of(set_system_brightness, "set_system_brightness", {{"level", level}});
    }
    std::vector<SimLibraryDisplay> displays() const { return world->brightness->library_display_states(); }
    std::vector<SimMonitor> monitors() const { return world->brightness->monitor_states(); }

    // Runs after failing commands too, so the error paths must also give back the monitors they
    // opened.
    void TearDown() override { EXPECT_EQ(world->brightness->open_monitor_handles(), 0) << "a monitor handle stayed open"; }
};

TEST_F(BrightnessCommands, the_first_library_display_that_answers_wins_and_monitors_are_never_asked) {
    // The first entry cannot be opened at all, although its flags say it reads and sets. It and
    // the second are skipped, so 70 is the answer.
    world->brightness->set_library_displays({
        {kEnumerationError, 10, true, true},
        {std::nullopt, 20, false, false},  // fails to read and to set
        {std::nullopt, 70, true, true},
        {std::nullopt, 40, true, true},
    });
    world->brightness->set_monitors({SimMonitor{0, 30, 60, true}});
    // A monitor step that fails would surface if the fallback were taken.
    fail_step("brightness.monitor_count");
    EXPECT_EQ(get(), R"({"level":70,"min":0,"max":100,"is_supported":true})");

    EXPECT_EQ(set_error(250), "");
    const auto after = displays();
    EXPECT_EQ(after[2].percent, 100u);  // 250 is capped at 100
    EXPECT_EQ(after[3].percent, 40u);   // only the first accepting display changes
    EXPECT_EQ(monitors()[0].current, 30u);
}

TEST_F(BrightnessCommands, a_library_reading_above_100_is_capped) {
    world->brightness->set_library_displays({{std::nullopt, 130, true, true}});
    EXPECT_EQ(get(), R"({"level":100,"min":0,"max":100,"is_supported":true})");
}

// Neither library display is usable: one cannot be opened, the other refuses both reading and
// setting. The first monitor at 30 of 0 to 60 then reads 30 * 100 / 60 = 50.
TEST_F(BrightnessCommands, falls_back_to_ddc_with_integer_arithmetic) {
    world->brightness->set_library_displays({{kEnumerationError, 0, true, true}, {std::nullopt, 50, false, false}});
    world->brightness->set_monitors({SimMonitor{0, 30, 60, true}, SimMonitor{0, 99, 100, true}});
    EXPECT_EQ(get(), R"({"level":50,"min":0,"max":60,"is_supported":true})");
    EXPECT_EQ(set_error(50), "");
    EXPECT_EQ(monitors()[0].current, 30u);
    // Setting 50 left the value at 30, where it already was, so this second level is what proves
    // that a write happens.
    EXPECT_EQ(set_error(33), "");
    EXPECT_EQ(monitors()[0].current, 19u);  // 0 + 33 * 60 / 100, truncated
    EXPECT_EQ(monitors()[1].current, 99u);  // only the first physical monitor is the target

    // A minimum above zero shows that the offset is taken off when reading, (17 - 10) * 100 / 10 =
    // 70, and added when setting: 250 is capped to 100 percent, which lands on 20.
    world->brightness->set_monitors({SimMonitor{10, 17, 20, true}});
    EXPECT_EQ(get(), R"({"level":70,"min":10,"max":20,"is_supported":true})");
    EXPECT_EQ(set_error(250), "");
    EXPECT_EQ(monitors()[0].current, 20u);
}

// Equal bounds would make the reading divide by zero, so it answers 100 and still reports the
// bounds. Setting is refused before anything is written.
TEST_F(BrightnessCommands, a_monitor_whose_range_is_empty_reads_full_and_cannot_be_set) {
    world->brightness->set_monitors({SimMonitor{40, 40, 40, true}});
    EXPECT_EQ(get(), R"({"level":100,"min":40,"max":40,"is_supported":true})");
    EXPECT_EQ(set_error(50), "Monitor reported an invalid brightness range");
}

TEST_F(BrightnessCommands, reading_never_fails_and_setting_reports_the_fallback_step) {
    const struct {
        std::vector<SimMonitor> monitors;
        const char* fault;
        // True only for the row whose fault hits the write. That row skips the comparison with the
        // unsupported record, as its range can still be read.
        bool readable;
        std::string set_error;
    } cases[] = {
        {{SimMonitor{0, 30, 60, false}}, nullptr, false, "Failed to read brightness range - DDC/CI may not be supported"},
        {{}, nullptr, false, "No physical monitors found"},
        {{SimMonitor{}}, "brightness.monitor_count", false, "Failed to get monitor count: Unspecified error (0x80004005)"},
        {{SimMonitor{}}, "brightness.physical_monitors", false,
         "Failed to get physical monitors: Unspecified error (0x80004005)"},
        {{SimMonitor{}}, "brightness.get_monitor_brightness", false,
         "Failed to read brightness range - DDC/CI may not be supported"},
        {{SimMonitor{}}, "brightness.set_monitor_brightness", true,
         "Failed to set brightness - DDC/CI may not be supported"},
    };
    for (const auto& c : cases) {
        world->faults.clear_all();
        world->brightness->set_monitors(c.monitors);
        if (c.fault) fail_step(c.fault, kEnumerationError);
        if (!c.readable) {
            EXPECT_EQ(get(), kUnsupported) << c.set_error;
        }
        EXPECT_EQ(set_error(60), c.set_error);
    }
}

TEST_F(BrightnessCommands, a_platform_without_brightness_reads_unsupported) {
    // Takes away only the platform's port; TearDown still reads the simulated state through world.
    platform.brightness.reset();
    EXPECT_EQ(get(), kUnsupported);
}

}  // namespace
}  // namespace torvel::system::testing
