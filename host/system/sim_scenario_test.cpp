/*
 * Drives the system commands end to end from a JSON scenario. Applying the scenario fills the
 * simulated world, and the commands then read it through the ports and services, so the expected
 * texts cover the whole path up to the wire form. A second, smaller scenario is applied to the
 * same world to take the window and the battery away.
 */
#include <gtest/gtest.h>

#include "system/system_commands.hpp"
#include "system/system_test_fixture.hpp"

namespace torvel::system::testing {
namespace {

class SystemScenario : public SystemCommandTest {};

// The documented scenario sections drive the commands end to end.
TEST_F(SystemScenario, sections_set_up_what_the_commands_report) {
    sim::apply_scenario(*world, Json::parse(R"({
        "audio": {
            "devices": [
                {"id": "spk", "name": "Speakers", "volume": 0.25, "muted": true,
                 "sessions": [{"process_id": 4242, "display_name": "Music", "active": true, "volume": 0.5}]},
                {"id": "hs", "name": null}
            ],
            "default_console": "spk",
            "default_multimedia": "hs"
        },
        "brightness": {"displays": [], "monitors": [{"min": 0, "current": 30, "max": 60}]},
        "power": {"has_battery": true, "percent": 255, "charging": true},
        "system": {"cpu_percent": [90], "memory_total_bytes": 2147483648, "memory_available_bytes": 1073741824},
        "foreground": {"title": "Report", "process_id": 7, "image_path": "/usr/bin/editor"},
        "faults": {"audio.session_get_mute:4242": {"code": 1, "message": "gone"}}
    })"));
    // The volume comes from the console default, spk: 0.25 reads as 25.
    EXPECT_EQ(run(get_system_volume, "get_system_volume")->dump(), R"({"level":25,"is_muted":true})");
    // The default flag follows the multimedia role instead, so it is on hs. A device without a
    // name gets one made from its id.
    EXPECT_EQ(run(list_audio_devices, "list_audio_devices")->dump(),
              R"([{"id":"spk","name":"Speakers","is_default":false},{"id":"hs","name":"Audio Device hs","is_default":true}])");
    // The mute query of process 4242 fails by the fault above; the session is still listed, as not
    // muted.
    EXPECT_EQ(run(list_audio_sessions, "list_audio_sessions")->dump(),
              R"([{"session_id":"4242","app_name":"Music","process_id":4242,"volume":0.5,"is_muted":false,"is_active":true}])");
    // The level is the position within the monitor's range: 30 between 0 and 60 is 50.
    EXPECT_EQ(run(get_system_brightness, "get_system_brightness")->dump(),
              R"({"level":50,"min":0,"max":60,"is_supported":true})");
    // A percentage of 255 is reported as 0, while the battery itself still counts as present.
    EXPECT_EQ(run(get_battery_info, "get_battery_info")->dump(),
              R"({"percent":0,"is_charging":true,"is_battery_saver":false,"has_battery":true})");
    // 2147483648 bytes are 2048 MiB; half of them are available, which leaves 1024 in use.
    EXPECT_EQ(run(get_system_stats, "get_system_stats")->dump(),
              R"({"cpuPercent":90.0,"memUsedMb":1024,"memTotalMb":2048,"memPercent":50.0})");
    EXPECT_EQ(run(get_foreground_app, "get_foreground_app")->dump(),
              R"({"title":"Report","processName":"editor","available":true})");

    // A null foreground section means that there is no window.
    sim::apply_scenario(*world, Json::parse(R"({"foreground": null, "power": {"has_battery": false}})"));
    EXPECT_FALSE(run(get_foreground_app, "get_foreground_app").value()["available"].get<bool>());
    EXPECT_FALSE(run(get_battery_info, "get_battery_info").value()["has_battery"].get<bool>());
}

}  // namespace
}  // namespace torvel::system::testing
