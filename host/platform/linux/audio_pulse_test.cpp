/*
 * Exercises the Linux audio port through the `system::` service functions against a real
 * PulseAudio server, and checks the results from outside with `pactl`, so a port that misreports
 * its own writes is caught. The fixture gives each test a fresh port, a known starting volume and
 * the default speakers back afterwards. The tests share the server's sinks and its one paplay
 * stream, so a test that changes more than that puts it back itself. The last two tests point
 * `PULSE_SERVER` elsewhere to see how a failed connection is reported. `PulseOutputs` needs no
 * server, because it checks the sink filter on structs built in memory.
 */
#include "platform/linux/audio_pulse.hpp"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/linux/system_services_test_support.hpp"
#include "system/audio_endpoint_service.hpp"
#include "system/audio_session_service.hpp"

namespace torvel::linux_platform {
namespace {

using system_testing::ScopedEnvironment;
using system_testing::shell_output;

// Runs against the private PulseAudio of tests/services/start-pulse.sh: sinks
// torvel_speakers (default) and torvel_headphones, and one paplay stream.
class PulseAudioPort : public ::testing::Test {
protected:
    // `GTEST_SKIP` returns from here and the test body does not run, but `TearDown` still does.
    void SetUp() override {
        if (!system_testing::services_running() || std::getenv("TORVEL_TEST_PAPLAY_PID") == nullptr) {
            GTEST_SKIP() << "needs the private PulseAudio of tests/services/run.sh";
        }
        // The null check above must come first, since `strtoul` cannot take a null pointer.
        m_paplay = static_cast<std::uint32_t>(std::strtoul(std::getenv("TORVEL_TEST_PAPLAY_PID"), nullptr, 10));
        // Volume and mute live in the server and outlast a test, so each one starts from 50% and
        // unmuted whatever the previous one left.
        shell_output("pactl set-sink-volume torvel_speakers 50% && pactl set-sink-mute torvel_speakers 0");
    }

    // Without the skip check this would run `pactl` on a machine that lacks the private server,
    // against whatever server it finds there.
    void TearDown() override {
        if (!IsSkipped()) shell_output("pactl set-default-sink torvel_speakers");
    }

    // Returns an empty string when the process has no stream, so a search in the result fails
    // instead of matching another stream's text.
    std::string paplay_stream() const {
        // The block of `pactl list sink-inputs` that belongs to the paplay process.
        const std::string all = shell_output("pactl list sink-inputs");
        const std::string marker = "application.process.id = \"" + std::to_string(m_paplay) + "\"";
        const auto at = all.find(marker);
        if (at == std::string::npos) return {};
        // The process id stands in the middle of a block, so the search goes back to the nearest
        // header and forward to the next one. The last block has no next header and runs to the
        // end of the text.
        const auto start = all.rfind("Sink Input #", at);
        const auto end = all.find("Sink Input #", at);
        return all.substr(start, end == std::string::npos ? std::string::npos : end - start);
    }

    // The server's client numbers of this test process's connections.
    static std::vector<std::string> own_clients() {
        // `pactl` is itself a client while it lists, but it runs under another process id and so
        // is not counted.
        std::istringstream all(shell_output("pactl list clients"));
        const std::string marker = "application.process.id = \"" + std::to_string(getpid()) + "\"";
        std::vector<std::string> clients;
        std::string line;
        std::string client;
        while (std::getline(all, line)) {
            // A header line such as "Client #12" comes before its properties. The number "12",
            // after the eight characters of the prefix, is remembered until the process id shows
            // whose client it is.
            if (line.rfind("Client #", 0) == 0) client = line.substr(8);
            if (line.find(marker) != std::string::npos) clients.push_back(client);
        }
        return clients;
    }

    // Runs one line on the server's command socket and waits for it to finish.
    static bool server_command(const std::string& line) {
        // Each step below runs only if the ones before it succeeded, so a failure falls through to
        // the single `close` and returns false. True means the line was delivered, not that the
        // server accepted it.
        const char* path = std::getenv("TORVEL_TEST_PULSE_CLI");
        if (path == nullptr) return false;
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The struct is zeroed and one byte is held back, so the path stays terminated even when
        // it fills the field.
        std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
        bool sent = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        const std::string text = line + "\n";
        sent = sent && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // The server closes the session once our side is done writing.
        sent = sent && shutdown(fd, SHUT_WR) == 0;
        char buffer[512];
        // The replies are thrown away. Reading until the server closes is what makes the caller
        // wait for the command to take effect.
        while (sent && read(fd, buffer, sizeof buffer) > 0) {
        }
        close(fd);
        return sent;
    }

    // Built before `SetUp` and the test body. The tests that change `PULSE_SERVER` depend on the
    // port connecting at its first command, not at its creation.
    std::shared_ptr<AudioPort> m_port = make_linux_audio_port();
    std::uint32_t m_paplay = 0;
};

// Connections are told apart by the server's client numbers. An unchanged number means the
// connection was kept, and a different one means a new connection was opened.
TEST_F(PulseAudioPort, keeps_one_connection_for_its_commands_and_opens_another_once_the_server_drops_it) {
    // The first command makes the connection, so the server has one client of this process to list
    // afterwards.
    ASSERT_TRUE(system::get_system_volume(m_port.get()));
    const auto first = own_clients();
    ASSERT_EQ(first.size(), 1u);
    ASSERT_TRUE(system::set_system_volume(m_port.get(), 40));
    ASSERT_TRUE(system::list_audio_sessions(m_port.get()));
    EXPECT_EQ(own_clients(), first) << "every command used the same connection";

    ASSERT_TRUE(server_command("kill-client " + first.front()));
    // The drop reaches the client library a moment later; a command in that
    // moment may fail, and the next one opens a new connection.
    bool answered = false;
    // Gives up after 50 tries with 100 ms between them, about five seconds of sleeping plus the
    // time the commands take.
    for (int attempt = 0; attempt < 50 && !answered; ++attempt) {
        answered = system::get_system_volume(m_port.get()).has_value();
        if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(answered);
    const auto second = own_clients();
    // One client, not two: the dropped connection must be gone as well as the new one present.
    ASSERT_EQ(second.size(), 1u);
    EXPECT_NE(second, first);
}

TEST_F(PulseAudioPort, sets_and_reads_the_default_sink_volume_and_mute) {
    ASSERT_TRUE(system::set_system_volume(m_port.get(), 35));
    EXPECT_NE(shell_output("pactl get-sink-volume torvel_speakers").find("35%"), std::string::npos);
    auto state = system::get_system_volume(m_port.get());
    ASSERT_TRUE(state) << state.error();
    EXPECT_EQ(state->level, 35u);
    EXPECT_FALSE(state->is_muted);

    // The toggle returns the new state. `SetUp` unmuted the sink, so the first toggle gives true
    // and the second gives false.
    EXPECT_EQ(system::toggle_mute(m_port.get()).value(), true);
    EXPECT_EQ(shell_output("pactl get-sink-mute torvel_speakers"), "Mute: yes");
    ASSERT_TRUE(system::set_system_volume(m_port.get(), 100));
    state = system::get_system_volume(m_port.get());
    EXPECT_EQ(state->level, 100u);
    EXPECT_TRUE(state->is_muted);  // a volume change leaves the mute alone
    EXPECT_EQ(system::toggle_mute(m_port.get()).value(), false);
    EXPECT_EQ(shell_output("pactl get-sink-mute torvel_speakers"), "Mute: no");
}

// The level is that of the loudest channel, and setting it scales the channels by the same factor.
// From 60% and 30%, a level of 80 gives 80% and 30 × 80 / 60 = 40%.
TEST_F(PulseAudioPort, keeps_the_channel_balance_when_setting_the_volume) {
    shell_output("pactl set-sink-volume torvel_speakers 60% 30%");
    EXPECT_EQ(system::get_system_volume(m_port.get())->level, 60u);  // the louder channel
    ASSERT_TRUE(system::set_system_volume(m_port.get(), 80));
    const std::string volume = shell_output("pactl get-sink-volume torvel_speakers");
    EXPECT_NE(volume.find("80%"), std::string::npos) << volume;
    EXPECT_NE(volume.find("40%"), std::string::npos) << volume;
}

TEST_F(PulseAudioPort, lists_sinks_with_descriptions_and_marks_the_default) {
    auto devices = system::list_audio_devices(m_port.get());
    ASSERT_TRUE(devices) << devices.error();
    ASSERT_EQ(devices->size(), 2u);
    EXPECT_EQ((*devices)[0].id, "torvel_speakers");
    EXPECT_EQ((*devices)[0].name, "Torvel Test Speakers");
    EXPECT_TRUE((*devices)[0].is_default);
    EXPECT_EQ((*devices)[1].id, "torvel_headphones");
    EXPECT_EQ((*devices)[1].name, "Torvel Test Headphones");
    EXPECT_FALSE((*devices)[1].is_default);

    // The default is changed behind the port's back, so the port has to ask the server again
    // instead of relying on what it read before. The order of the list stays the same and only the
    // mark moves.
    shell_output("pactl set-default-sink torvel_headphones");
    devices = system::list_audio_devices(m_port.get());
    EXPECT_FALSE((*devices)[0].is_default);
    EXPECT_TRUE((*devices)[1].is_default);
    EXPECT_EQ(system::get_default_audio_device(m_port.get())->id, "torvel_headphones");
}

TEST_F(PulseAudioPort, leaves_the_servers_dummy_output_out_of_the_list) {
    // The sink the server adds when it has no real output, by its name and description.
    const std::string module = shell_output(
        "pactl load-module module-null-sink sink_name=auto_null sink_properties=device.description=Dummy-Output");
    auto devices = system::list_audio_devices(m_port.get());
    // Unloaded before any assertion, because a failed `ASSERT` returns at once and would leave the
    // extra sink for later tests. `module` holds the index that `load-module` printed.
    shell_output("pactl unload-module " + module);
    ASSERT_TRUE(devices) << devices.error();
    std::vector<std::string> ids;
    for (const auto& device : *devices) ids.push_back(device.id);
    EXPECT_EQ(ids, (std::vector<std::string>{"torvel_speakers", "torvel_headphones"}));
}

// The active port decides, not the number of ports. Unknown availability counts as pickable, since
// hardware without jack detection reports that even when something is plugged in.
TEST(PulseOutputs, only_outputs_a_user_can_pick_are_listed) {
    pa_sink_port_info plugged{};
    plugged.available = PA_PORT_AVAILABLE_YES;
    pa_sink_port_info unplugged{};
    unplugged.available = PA_PORT_AVAILABLE_NO;
    pa_sink_port_info unknown{};
    unknown.available = PA_PORT_AVAILABLE_UNKNOWN;
    const struct {
        const char* what;
        const char* name;
        std::uint32_t ports;
        pa_sink_port_info* active;
        bool pickable;
    } cases[] = {
        {"a device without ports", "alsa_output.usb", 0, nullptr, true},
        {"plugged in", "alsa_output.pci.analog", 2, &plugged, true},
        {"availability unknown", "alsa_output.pci.analog", 1, &unknown, true},
        {"nothing plugged into the active connector", "alsa_output.pci.hdmi", 1, &unplugged, false},
        {"the server's stand-in", "auto_null", 0, nullptr, false},
    };
    for (const auto& c : cases) {
        // Zeroed first, so the fields the cases do not set have a fixed value.
        pa_sink_info sink{};
        sink.name = c.name;
        sink.n_ports = c.ports;
        sink.active_port = c.active;
        EXPECT_EQ(is_pickable_output(sink), c.pickable) << c.what;
    }
}

TEST_F(PulseAudioPort, lists_the_playing_stream_as_a_session_and_sets_it) {
    auto sessions = system::list_audio_sessions(m_port.get());
    ASSERT_TRUE(sessions) << sessions.error();
    // Matched by process id instead of position, so other streams on the server do not disturb the
    // test.
    const auto found = std::find_if(sessions->begin(), sessions->end(),
                                    [&](const auto& s) { return s.process_id == m_paplay; });
    ASSERT_NE(found, sessions->end());
    EXPECT_EQ(found->session_id, std::to_string(m_paplay));
    EXPECT_EQ(found->app_name, "paplay");
    EXPECT_TRUE(found->is_active);

    ASSERT_TRUE(system::set_session_volume(m_port.get(), m_paplay, 0.25f));
    // Full volume is 65536 in PulseAudio's units, so 0.25 is 16384, which `pactl` prints as 25%.
    EXPECT_NE(paplay_stream().find("25%"), std::string::npos) << paplay_stream();
    ASSERT_TRUE(system::set_session_mute(m_port.get(), m_paplay, true));
    EXPECT_NE(paplay_stream().find("Mute: yes"), std::string::npos);

    sessions = system::list_audio_sessions(m_port.get());
    const auto again = std::find_if(sessions->begin(), sessions->end(),
                                    [&](const auto& s) { return s.process_id == m_paplay; });
    ASSERT_NE(again, sessions->end());
    // The volume passes through the server's whole-number scale and back to a float, so it is
    // compared with a tolerance.
    EXPECT_NEAR(again->volume, 0.25f, 0.001f);
    EXPECT_TRUE(again->is_muted);

    // The paplay stream outlives this test, so it is left unmuted and at full volume.
    ASSERT_TRUE(system::set_session_mute(m_port.get(), m_paplay, false));
    ASSERT_TRUE(system::set_session_volume(m_port.get(), m_paplay, 1.0f));
    // No stream belongs to this process id, and the error has to name the id that was asked for.
    EXPECT_EQ(system::set_session_volume(m_port.get(), 999999, 0.5f).error(), "Session not found for process ID 999999");
}

TEST_F(PulseAudioPort, a_server_that_cannot_be_reached_fails_the_first_step_without_starting_one) {
    // The override ends with the scope, before `TearDown` calls `pactl`, which reads the same
    // variable.
    ScopedEnvironment server("PULSE_SERVER", "unix:/nonexistent/torvel-no-pulse");
    EXPECT_EQ(system::get_system_volume(m_port.get()).error(),
              "Failed to create device enumerator: Connection refused (0x00000006)");
}

TEST_F(PulseAudioPort, a_server_that_stops_answering_costs_a_bounded_wait) {
    // A socket that takes connections into its backlog and never speaks.
    const std::string path = (std::filesystem::temp_directory_path() / "torvel-silent-pulse").string();
    // A socket file left by an interrupted run would make `bind` fail with "address in use".
    std::filesystem::remove(path);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // The kernel completes connections up to the backlog without an `accept`, so the client
    // connects and then waits for a reply that does not come.
    ASSERT_EQ(listen(listener, 4), 0);
    ScopedEnvironment server("PULSE_SERVER", "unix:" + path);

    const auto result = system::get_system_volume(m_port.get());
    // Closed and removed before the assertions, so a failing one leaves neither the descriptor nor
    // the socket file behind.
    close(listener);
    std::filesystem::remove(path);
    ASSERT_FALSE(result);
    EXPECT_EQ(result.error(), "Failed to create device enumerator: Timeout (0x00000008)");
}

}  // namespace
}  // namespace torvel::linux_platform
