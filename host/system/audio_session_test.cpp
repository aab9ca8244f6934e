/*
 * Runs the session commands against a simulated audio device and checks both their answers and the
 * state they leave behind. The fixture installs one device without sessions; a test then puts its
 * own sessions there, arms faults by step name where it needs them, runs a command handler and
 * reads the device back. Faults stay armed until cleared, so loops over several faults clear them
 * first. The name parser is tested directly, without a device.
 */
#include <gtest/gtest.h>

#include "system/session_app_name.hpp"
#include "system/system_commands.hpp"
#include "system/system_test_fixture.hpp"

namespace torvel::system::testing {
namespace {

using sim::SimAudioSession;

// Mute is not a parameter: it keeps the default of SimAudioSession, which the tests below expect
// to be unmuted.
SimAudioSession session(std::uint32_t pid, std::string display_name, std::optional<std::string> identifier,
                        float volume = 1.0f, bool active = true) {
    SimAudioSession s;
    s.process_id = pid;
    s.display_name = std::move(display_name);
    s.identifier = std::move(identifier);
    s.volume = volume;
    s.active = active;
    return s;
}

class AudioSessionCommands : public SystemCommandTest {
protected:
    void SetUp() override { set_sessions({}); }

    // Replaces the whole device list, so volumes and mutes changed earlier are gone after a second
    // call.
    void set_sessions(std::vector<SimAudioSession> sessions) {
        sim::SimAudioDevice speakers;
        speakers.id = kSpeakers;
        speakers.friendly_name = "Speakers";
        speakers.sessions = std::move(sessions);
        world->audio->set_devices({speakers});
    }

    // Returns a copy, so a saved result does not follow later commands. The lookup relies on SetUp
    // having installed kSpeakers.
    std::vector<SimAudioSession> sessions() const { return world->audio->device(kSpeakers)->sessions; }

    Json list() { return run(list_audio_sessions, "list_audio_sessions").value(); }

    static inline const std::string kSpeakers = "speakers";
};

// The name is what follows the last backslash, cut at the first bar after it, without trailing
// ".exe" endings. The second row goes from chat.exe|{session} to chat.exe to chat. In the first
// row more text follows ".exe", so it stays.
TEST(SessionAppName, reads_the_executable_name_from_an_identifier) {
    const struct {
        const char* identifier;
        const char* expected;
    } cases[] = {
        {R"({0.0.0.00000000}.{abc}|\Device\HarddiskVolume3\Program Files\Player\player.exe%b{00000000})",
         "player.exe%b{00000000}"},
        {R"(\Device\HarddiskVolume3\Apps\chat.exe|{session})", "chat"},
        {"plain", "plain"},
        {"tool.exe", "tool"},
        {"tool.exe.exe", "tool"},  // every trailing ".exe" goes
        {"tool.EXE", "tool.EXE"},  // nothing else is stripped
        {"tool.exe ", "tool.exe "},
        {R"(C:\a|b\c|d)", "c"},  // the last backslash wins, then the first bar
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app_name_from_identifier(c.identifier), c.expected) << c.identifier;
    }
}

TEST_F(AudioSessionCommands, names_sessions_by_display_name_then_identifier_then_process_id) {
    // The display name of process 11 is a resource reference, not readable text, so its identifier
    // is used: store.exe|y after the last backslash, then store. Process 13 has neither and gets
    // its number.
    set_sessions({
        session(10, "Music Player", "ignored.exe"),
        session(11, "@{Microsoft.App_8wekyb3d8bbwe?ms-resource://App/Name}", R"(x|\Device\Apps\store.exe|y)"),
        session(12, "", "noslash.exe.exe"),
        session(13, "", std::nullopt),
    });
    const auto sessions = list();
    ASSERT_EQ(sessions.size(), 4u);
    EXPECT_EQ(sessions[0]["app_name"], "Music Player");
    EXPECT_EQ(sessions[1]["app_name"], "store");
    EXPECT_EQ(sessions[2]["app_name"], "noslash");
    EXPECT_EQ(sessions[3]["app_name"], "App 13");
    // The number after the colon limits the fault to process 10. A display name that cannot be
    // read falls through to the identifier, so ignored.exe now gives the name.
    world->faults.fail("audio.session_display_name:10", kDeviceGone);
    EXPECT_EQ(list()[0]["app_name"], "ignored");
}

TEST_F(AudioSessionCommands, lists_records_in_order_and_leaves_out_what_cannot_be_examined) {
    set_sessions({
        session(0, "System Sounds", "sys"),             // never shown
        session(4242, "Player", "player", 0.25f, true),
        session(4242, "Player", "player", 0.75f, false),  // a second session of one process
        session(77, "Unreachable", "x"),
        session(78, "No pid", "x"),
        session(79, "No volume control", "x"),
        session(80, "Unreadable", "x", 0.3f, true),
    });
    // The faults for 77, 78 and 79 each cost the session its record. Those for 80 hit single
    // readings, which fall back to volume 1.0, unmuted and inactive; its stored 0.3 and active
    // state differ, so the fallback shows.
    fail_step("audio.session:77");
    fail_step("audio.session_process_id:78");
    fail_step("audio.session_volume_control:79");
    fail_step("audio.session_get_volume:80");
    fail_step("audio.session_get_mute:80");
    fail_step("audio.session_state:80");
    // Comparing the dumped text also pins the key order. Both sessions of process 4242 share a
    // session_id, because it is the process ID as text.
    EXPECT_EQ(list().dump(), Json::parse(R"([
        {"session_id":"4242","app_name":"Player","process_id":4242,"volume":0.25,"is_muted":false,"is_active":true},
        {"session_id":"4242","app_name":"Player","process_id":4242,"volume":0.75,"is_muted":false,"is_active":false},
        {"session_id":"80","app_name":"Unreadable","process_id":80,"volume":1.0,"is_muted":false,"is_active":false}
    ])").dump());
}

TEST_F(AudioSessionCommands, the_walk_fails_the_command_only_before_sessions_are_reached) {
    const struct {
        const char* step;
        const char* prefix;
    } steps[] = {
        {"audio.create_enumerator", "Failed to create device enumerator: "},
        {"audio.default_endpoint", "Failed to get default audio endpoint: "},
        {"audio.activate_session_manager", "Failed to get session manager: "},
        {"audio.session_enumerator", "Failed to get session enumerator: "},
        {"audio.session_count", "Failed to get session count: "},
    };
    // Process 5 exists, so the error cannot come from a failed lookup.
    set_sessions({session(5, "A", "a")});
    const struct {
        CommandHandler handler;
        const char* name;
        Json args;
    } commands[] = {
        {list_audio_sessions, "list_audio_sessions", Json::object()},
        {set_session_volume, "set_session_volume", {{"processId", 5}, {"level", 0.5}}},
        {set_session_mute, "set_session_mute", {{"processId", 5}, {"muted", true}}},
    };
    for (const auto& step : steps) {
        for (const auto& command : commands) {
            world->faults.clear_all();
            fail_step(step.step);
            EXPECT_EQ(error_of(command.handler, command.name, command.args), std::string(step.prefix) + kDeviceGoneText)
                << command.name << " with " << step.step;
        }
    }
}

TEST_F(AudioSessionCommands, changes_only_the_first_matching_session) {
    // Process 9 comes first to show that the search passes over other processes; the two equal
    // sessions of 4242 show that it stops at the first match.
    set_sessions({session(9, "Other", "o", 0.9f), session(4242, "Player", "p", 0.2f), session(4242, "Player", "p", 0.2f)});
    ASSERT_TRUE(run(set_session_volume, "set_session_volume", {{"processId", 4242}, {"level", 0.6}}));
    ASSERT_TRUE(run(set_session_mute, "set_session_mute", {{"processId", 4242}, {"muted", true}}));
    const auto after = sessions();
    EXPECT_EQ(after[0].volume, 0.9f);
    EXPECT_EQ(after[1].volume, 0.6f);
    EXPECT_TRUE(after[1].muted);
    EXPECT_EQ(after[2].volume, 0.2f);
    EXPECT_FALSE(after[2].muted);
}

TEST_F(AudioSessionCommands, set_session_volume_refuses_levels_outside_the_unit_range_first) {
    set_sessions({session(4242, "Player", "p", 0.2f)});
    // With the first audio step armed to fail, still getting the range text shows that the level
    // is checked before any device work.
    fail_step("audio.create_enumerator");
    for (double level : {1.5, -0.01, 1.0000001}) {
        EXPECT_EQ(error_of(set_session_volume, "set_session_volume", {{"processId", 4242}, {"level", level}}),
                  "Volume level must be 0.0 to 1.0")
            << level;
    }
    // Without this the valid call would fail at the enumerator. Level 1 shows that the upper bound
    // is included.
    world->faults.clear_all();
    EXPECT_TRUE(run(set_session_volume, "set_session_volume", {{"processId", 4242}, {"level", 1}})->is_null());
    EXPECT_EQ(sessions()[0].volume, 1.0f);
}

TEST_F(AudioSessionCommands, change_failures_name_their_step) {
    // No row below succeeds, so one setup serves them all. Process 50 exists, but while its
    // process ID cannot be read it matches nothing and counts as not found.
    set_sessions({session(0, "System Sounds", "s", 0.4f), session(4242, "Player", "p"), session(50, "Skipped", "s")});
    const struct {
        const char* step;
        CommandHandler handler;
        const char* name;
        Json args;
        std::string expected;
    } cases[] = {
        {nullptr, set_session_volume, "set_session_volume", {{"processId", 31337}, {"level", 0.5}},
         "Session not found for process ID 31337"},
        {nullptr, set_session_mute, "set_session_mute", {{"processId", 31337}, {"muted", true}},
         "Session not found for process ID 31337"},
        {"audio.session_process_id:50", set_session_mute, "set_session_mute", {{"processId", 50}, {"muted", true}},
         "Session not found for process ID 50"},
        {"audio.session_volume_control:4242", set_session_volume, "set_session_volume",
         {{"processId", 4242}, {"level", 0.5}}, "Failed to get volume interface: " + kDeviceGoneText},
        {"audio.session_set_volume", set_session_volume, "set_session_volume", {{"processId", 4242}, {"level", 0.5}},
         "Failed to set volume: " + kDeviceGoneText},
        {"audio.session_set_mute", set_session_mute, "set_session_mute", {{"processId", 4242}, {"muted", true}},
         "Failed to set mute: " + kDeviceGoneText},
        {nullptr, set_session_mute, "set_session_mute", {{"processId", 4242}, {"muted", "yes"}},
         "invalid args `muted` for command `set_session_mute`: invalid type: string \"yes\", expected a boolean"},
    };
    for (const auto& c : cases) {
        world->faults.clear_all();
        if (c.step) fail_step(c.step);
        EXPECT_EQ(error_of(c.handler, c.name, c.args), c.expected) << c.name << " " << c.args.dump();
    }
}

// Only the listing leaves out process 0. The lookup by process ID matches it like any other
// number.
TEST_F(AudioSessionCommands, process_zero_addresses_the_system_sounds_session_the_list_hides) {
    set_sessions({session(0, "System Sounds", "s", 0.4f)});
    EXPECT_TRUE(list().empty());
    ASSERT_TRUE(run(set_session_volume, "set_session_volume", {{"processId", 0}, {"level", 0.1}}));
    EXPECT_EQ(sessions()[0].volume, 0.1f);
}

}  // namespace
}  // namespace torvel::system::testing
