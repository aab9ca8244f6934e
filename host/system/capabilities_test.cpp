/*
 * Checks the capability record against the simulated platform: its key order, which flags go off
 * when a given step fails, and what a platform without ports reports. The fixture's default world
 * answers for audio, battery and brightness, so a test only has to break what it wants to see
 * switched off.
 */
#include <gtest/gtest.h>

#include "system/system_commands.hpp"
#include "system/system_test_fixture.hpp"

namespace torvel::system::testing {
namespace {

class CapabilitiesCommand : public SystemCommandTest {
protected:
    Json get() { return run(get_platform_capabilities, "get_platform_capabilities").value(); }
};

TEST_F(CapabilitiesCommand, names_the_platform_and_lists_the_flags_in_order) {
    const auto record = get();
    EXPECT_EQ(record["platform"], "sim");
    std::vector<std::string> keys;
    // This works because Json keeps keys in the order they were added; the page's record is not
    // sorted by name.
    for (const auto& [key, value] : record.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"platform", "mediaSession", "mediaControls", "notifications",
                                              "audioDevices", "perAppMixer", "battery", "brightness"}));
    EXPECT_TRUE(record["audioDevices"].get<bool>());
    EXPECT_TRUE(record["perAppMixer"].get<bool>());
    EXPECT_TRUE(record["battery"].get<bool>());
    EXPECT_TRUE(record["brightness"].get<bool>());
}

TEST_F(CapabilitiesCommand, a_facility_that_does_not_answer_turns_only_its_flag_off) {
    const struct {
        const char* step;
        std::vector<const char*> off;
    } cases[] = {
        {"audio.create_enumerator", {"audioDevices", "perAppMixer"}},
        {"audio.active_endpoints", {"audioDevices"}},
        {"audio.activate_session_manager", {"perAppMixer"}},
        {"power.status", {"battery"}},
    };
    for (const auto& c : cases) {
        world->faults.clear_all();
        fail_step(c.step);
        const auto record = get();
        for (const char* flag : {"audioDevices", "perAppMixer", "battery", "brightness"}) {
            // Compares through string_view because comparing two const char pointers would compare
            // addresses, not text.
            const bool expected_off = std::find_if(c.off.begin(), c.off.end(), [&](const char* off) {
                                          return std::string_view(off) == flag;
                                      }) != c.off.end();
            EXPECT_EQ(record[flag].get<bool>(), !expected_off) << c.step << " " << flag;
        }
    }
}

TEST_F(CapabilitiesCommand, brightness_counts_only_when_a_display_answers) {
    // Without library displays the flag depends on the monitor alone, first with an unreadable
    // range and then with a readable one.
    world->brightness->set_library_displays({});
    world->brightness->set_monitors({sim::SimMonitor{0, 10, 100, false}});
    EXPECT_FALSE(get()["brightness"].get<bool>());
    world->brightness->set_monitors({sim::SimMonitor{0, 10, 100, true}});
    EXPECT_TRUE(get()["brightness"].get<bool>());
}

TEST_F(CapabilitiesCommand, missing_ports_read_as_not_offered) {
    // Only the name is set, so the ports stay null. The handler is called directly with its own
    // context because the fixture's platform has ports.
    Platform bare;
    bare.name = "linux";
    CommandContext bare_context{bare, events, {}};
    EXPECT_EQ(torvel::get_platform_capabilities(bare_context, CommandArgs("get_platform_capabilities", Json::object()))
                  ->dump(),
              R"({"platform":"linux","mediaSession":false,"mediaControls":false,"notifications":false,)"
              R"("audioDevices":false,"perAppMixer":false,"battery":false,"brightness":false})");
}

}  // namespace
}  // namespace torvel::system::testing
