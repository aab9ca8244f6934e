/*
 * Runs the volume, mute and device commands through their JSON handlers against a simulated audio
 * system and checks the exact answers and error texts. The fixture supplies two devices, and each
 * test then changes the devices, the default roles or the injected faults before it runs a
 * command. Faults stay armed until they are cleared, so a test that goes on after a failure has to
 * clear them first. Some tests also read the simulated device directly, to see what a command did
 * to it.
 */
#include <gtest/gtest.h>

#include "system/system_commands.hpp"
#include "system/system_test_fixture.hpp"

namespace torvel::system::testing {
namespace {

using sim::SimAudioDevice;

// Tests that choose no default device expect the speakers, first in the list, to answer for both
// roles.
class AudioEndpointCommands : public SystemCommandTest {
protected:
    void SetUp() override {
        // The order matters: the headset is index 1, which the "device_item:1" fault and the
        // `list[1]` checks rely on. The volumes differ so that the reported level, 50 or 25, shows
        // which device was used.
        world->audio->set_devices({
            device("{0.0.0.00000000}.{1111aaaa-speakers}", "Speakers", 0.5f),
            device("{0.0.0.00000000}.{2222bbbb-headset}", "Headset", 0.25f),
        });
    }

    // Mute keeps the simulated device's own initial value. A name of nullopt and an empty name are
    // separate cases that should both lead to a name made from the id.
    static SimAudioDevice device(std::string id, std::optional<std::string> name, float volume) {
        SimAudioDevice d;
        d.id = std::move(id);
        d.friendly_name = std::move(name);
        d.volume = volume;
        return d;
    }

    // Reads the simulated device itself, so a check on a write does not depend on the read
    // command.
    float speakers_volume() const { return world->audio->device(kSpeakers)->volume; }

    // These must match the ids given in SetUp, since lookups, default roles and per-device faults
    // are keyed by them.
    static inline const std::string kSpeakers = "{0.0.0.00000000}.{1111aaaa-speakers}";
    static inline const std::string kHeadset = "{0.0.0.00000000}.{2222bbbb-headset}";
};

TEST_F(AudioEndpointCommands, each_failing_step_names_itself) {
    // Each row breaks one step and expects the prefix of that step. The same step can have a
    // different prefix per command: a failing default endpoint is "audio endpoint" for volume but
    // "default device" for the list. For the list, the "audio.device_id" fault strikes while the
    // default device's id is read, before the enumeration begins.
    const struct {
        const char* step;
        CommandHandler handler;
        // Passed along with the handler because argument errors quote the command name.
        const char* command;
        const char* prefix;
    } cases[] = {
        {"audio.create_enumerator", get_system_volume, "get_system_volume", "Failed to create device enumerator: "},
        {"audio.default_endpoint", get_system_volume, "get_system_volume", "Failed to get audio endpoint: "},
        {"audio.activate_endpoint_volume", get_system_volume, "get_system_volume", "Failed to get volume interface: "},
        {"audio.get_master_volume", get_system_volume, "get_system_volume", "Failed to get volume level: "},
        {"audio.get_mute", get_system_volume, "get_system_volume", "Failed to get mute state: "},
        {"audio.default_endpoint", set_system_volume, "set_system_volume", "Failed to get audio endpoint: "},
        {"audio.activate_endpoint_volume", set_system_volume, "set_system_volume", "Failed to get volume interface: "},
        {"audio.set_master_volume", set_system_volume, "set_system_volume", "Failed to set volume: "},
        {"audio.create_enumerator", toggle_mute, "toggle_mute", "Failed to create device enumerator: "},
        {"audio.get_mute", toggle_mute, "toggle_mute", "Failed to get mute state: "},
        {"audio.set_mute", toggle_mute, "toggle_mute", "Failed to toggle mute: "},
        {"audio.default_endpoint", list_audio_devices, "list_audio_devices", "Failed to get default device: "},
        {"audio.device_id", list_audio_devices, "list_audio_devices", "Failed to get device ID: "},
        {"audio.active_endpoints", list_audio_devices, "list_audio_devices", "Failed to enumerate devices: "},
        {"audio.device_count", list_audio_devices, "list_audio_devices", "Failed to get device count: "},
        {"audio.device_item:1", list_audio_devices, "list_audio_devices", "Failed to get device 1: "},
        {"audio.default_endpoint", get_default_audio_device, "get_default_audio_device",
         "Failed to get default device: "},
        {"audio.device_id", get_default_audio_device, "get_default_audio_device", "Failed to get device ID: "},
        {"audio.open_property_store", get_default_audio_device, "get_default_audio_device",
         "Failed to open property store: "},
        {"audio.friendly_name", get_default_audio_device, "get_default_audio_device",
         "Failed to get device name property: "},
    };
    for (const auto& c : cases) {
        // Without this the fault of the previous row would stay armed; a broken enumerator, for
        // example, would hide the endpoint failure of the next row.
        world->faults.clear_all();
        fail_step(c.step);
        // Only the set command takes an argument. Its level must be in range, or the range check
        // would answer before the broken step is reached.
        Json args = std::string_view(c.command) == "set_system_volume" ? Json{{"level", 40}} : Json::object();
        EXPECT_EQ(error_of(c.handler, c.command, args), std::string(c.prefix) + kDeviceGoneText)
            << c.command << " with " << c.step;
    }
}

TEST_F(AudioEndpointCommands, a_step_that_hands_back_nothing_reads_as_code_zero_and_no_message) {
    // The message-less form of a platform error.
    fail_step("audio.default_endpoint", PlatformError{});
    // With no message the text is the bare code, without the parentheses that follow a message.
    EXPECT_EQ(error_of(get_system_volume, "get_system_volume"), "Failed to get audio endpoint: 0x00000000");
}

TEST_F(AudioEndpointCommands, without_an_output_device_the_two_roles_report_their_own_prefix) {
    // An empty device set leaves neither role with a default endpoint, so the list command also
    // fails instead of returning an empty array.
    world->audio->set_devices({});
    EXPECT_EQ(error_of(get_system_volume, "get_system_volume"),
              "Failed to get audio endpoint: Element not found. (0x80070490)");
    EXPECT_EQ(error_of(list_audio_devices, "list_audio_devices"),
              "Failed to get default device: Element not found. (0x80070490)");
}

TEST_F(AudioEndpointCommands, reads_the_level_rounded_and_the_mute_flag) {
    // Comparing the dumped text fixes the order of the keys as well as their values.
    EXPECT_EQ(run(get_system_volume, "get_system_volume")->dump(), R"({"level":50,"is_muted":false})");
    // This is a copy, so the edits below take effect only once it is handed back through
    // set_devices.
    auto speakers = *world->audio->device(kSpeakers);
    // 0.125 is exact in binary, so the product is exactly 12.5 and the test really hits the
    // halfway case.
    speakers.volume = 0.125f;  // 12.5 rounds up
    speakers.muted = true;
    world->audio->set_devices({speakers});
    EXPECT_EQ(run(get_system_volume, "get_system_volume")->dump(), R"({"level":13,"is_muted":true})");
}

TEST_F(AudioEndpointCommands, set_volume_checks_the_range_before_touching_the_device) {
    // An enumerator that would fail shows that 101 is refused before it is opened.
    fail_step("audio.create_enumerator");
    EXPECT_EQ(error_of(set_system_volume, "set_system_volume", {{"level", 101}}), "Volume level must be 0-100");
    EXPECT_EQ(speakers_volume(), 0.5f);
    // The enumerator fault has to go before the accepted levels are tried, since those do open the
    // device.
    world->faults.clear_all();

    // Both ends of the range are accepted: 100 becomes a scalar of 1.0 and 0 becomes 0.0. Success
    // answers with JSON null.
    EXPECT_TRUE(run(set_system_volume, "set_system_volume", {{"level", 100}})->is_null());
    EXPECT_EQ(speakers_volume(), 1.0f);
    EXPECT_TRUE(run(set_system_volume, "set_system_volume", {{"level", 0}}).has_value());
    EXPECT_EQ(speakers_volume(), 0.0f);
    // A fractional level is refused while the arguments are decoded, so the message names the
    // argument and not the 0-100 range.
    EXPECT_EQ(error_of(set_system_volume, "set_system_volume", {{"level", 40.5}}),
              "invalid args `level` for command `set_system_volume`: invalid type: floating point `40.5`, expected u32");
}

TEST_F(AudioEndpointCommands, setting_the_volume_of_a_muted_device_keeps_it_muted) {
    ASSERT_EQ(run(toggle_mute, "toggle_mute").value(), Json(true));
    // 0.7 has no exact float form, so reading 70 back also checks that a level survives the trip
    // to a scalar and back.
    ASSERT_TRUE(run(set_system_volume, "set_system_volume", {{"level", 70}}));
    EXPECT_EQ(run(get_system_volume, "get_system_volume")->dump(), R"({"level":70,"is_muted":true})");
}

TEST_F(AudioEndpointCommands, two_toggles_return_opposite_states_and_restore_the_first) {
    const auto first = run(toggle_mute, "toggle_mute").value();
    const auto second = run(toggle_mute, "toggle_mute").value();
    EXPECT_EQ(first, Json(true));
    EXPECT_EQ(second, Json(false));
    // The returned values alone would not show that the second toggle reached the device.
    EXPECT_FALSE(world->audio->device(kSpeakers)->muted);
}

TEST_F(AudioEndpointCommands, lists_devices_in_order_with_fallback_names) {
    // The cases in order are a real name, an empty name, a name that is not text, an id shorter
    // than the eight-character suffix, and a device whose property store will not open.
    world->audio->set_devices({
        device(kSpeakers, "Speakers", 0.5f),
        device("{0.0.0.00000000}.{3333cccc-empty}", "", 0.5f),
        device("{0.0.0.00000000}.{4444dddd-binary}", std::nullopt, 0.5f),
        device("short", "", 0.5f),
        device(kHeadset, "Headset", 0.5f),
    });
    world->audio->set_default_device(AudioRole::multimedia, kHeadset);
    // The fault carries the headset's id, so the other four devices still open their stores. Index
    // 4 then becomes "Audio Device 5".
    fail_step("audio.open_property_store:" + kHeadset);  // fifth device: numbered
    const auto list = run(list_audio_devices, "list_audio_devices").value();
    // Parsing and dumping the literal removes its layout, so only the content is compared.
    EXPECT_EQ(list.dump(), Json::parse(R"([
        {"id":"{0.0.0.00000000}.{1111aaaa-speakers}","name":"Speakers","is_default":false},
        {"id":"{0.0.0.00000000}.{3333cccc-empty}","name":"Audio Device c-empty}","is_default":false},
        {"id":"{0.0.0.00000000}.{4444dddd-binary}","name":"Audio Device -binary}","is_default":false},
        {"id":"short","name":"Audio Device short","is_default":false},
        {"id":"{0.0.0.00000000}.{2222bbbb-headset}","name":"Audio Device 5","is_default":true}
    ])").dump());
    // The same unreadable store fails the default-device command outright.
    EXPECT_EQ(error_of(get_default_audio_device, "get_default_audio_device"),
              "Failed to open property store: " + kDeviceGoneText);
}

TEST_F(AudioEndpointCommands, a_device_name_property_that_cannot_be_read_numbers_the_device) {
    // Here the store opens and the read of the name fails, which must end in the same numbered
    // name as a store that does not open.
    fail_step("audio.friendly_name:" + kHeadset);
    const auto list = run(list_audio_devices, "list_audio_devices").value();
    EXPECT_EQ(list[1]["name"], "Audio Device 2");
}

TEST_F(AudioEndpointCommands, the_default_mark_follows_the_multimedia_role_while_volume_follows_the_console_role) {
    // Splitting the roles across two devices exposes a command that asks for the wrong one: the
    // headset would report a level of 25 instead of 50.
    world->audio->set_default_device(AudioRole::console, kSpeakers);
    world->audio->set_default_device(AudioRole::multimedia, kHeadset);
    const auto list = run(list_audio_devices, "list_audio_devices").value();
    EXPECT_FALSE(list[0]["is_default"].get<bool>());
    EXPECT_TRUE(list[1]["is_default"].get<bool>());
    EXPECT_EQ(run(get_system_volume, "get_system_volume").value()["level"], 50);  // the speakers' volume
    EXPECT_EQ(run(get_default_audio_device, "get_default_audio_device")->dump(),
              R"({"id":"{0.0.0.00000000}.{2222bbbb-headset}","name":"Headset","is_default":true})");
}

TEST_F(AudioEndpointCommands, a_platform_without_audio_fails_at_the_first_step) {
    // Leaves the commands with a null port, so the failure comes from the check made before any
    // enumerator is requested.
    platform.audio.reset();
    EXPECT_EQ(error_of(get_system_volume, "get_system_volume"),
              "Failed to create device enumerator: No audio facility on this platform (0x00000000)");
}

}  // namespace
}  // namespace torvel::system::testing
