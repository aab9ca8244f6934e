/*
 * Exercises the Core Audio port against the running audio system, going through the endpoint and
 * session services instead of calling the wrappers directly. The same tests serve Windows and
 * Wine: where Wine lacks a call, they expect the exact error text, and elsewhere they check the
 * effect. On Windows they change the machine's real volume and mute state, so those tests end by
 * putting back what they found.
 */
#include "platform/windows/audio_core_audio.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/windows/win32_error.hpp"
#include "platform/windows/windows_test_support.hpp"
#include "system/audio_endpoint_service.hpp"
#include "system/audio_session_service.hpp"

namespace torvel::windows_platform {
namespace {

using windows_testing::running_under_wine;

// Under Wine the endpoints are the sinks of the private PulseAudio that
// tests/windows/run.sh starts, with the default sink's volume set to
// TORVEL_WINE_SINK_PERCENT.
class CoreAudioTest : public ::testing::Test {
protected:
    // A skip in SetUp also keeps the test body from running. Outside Wine nothing is required and
    // the tests always go ahead.
    void SetUp() override {
        if (running_under_wine() && !windows_testing::desktop_services_running()) {
            GTEST_SKIP() << "needs the private PulseAudio of tests/windows/run.sh";
        }
    }

    // What Wine answers for the calls it does not implement.
    static std::string not_implemented(std::string_view prefix) {
        // Composes the text as the services do, from their own prefix and the described error, so
        // a change to either part shows up as a mismatch.
        return std::string(prefix) + ": " + error_from_hresult(E_NOTIMPL).describe();
    }

    std::shared_ptr<AudioPort> m_port = make_windows_audio_port();
};

TEST_F(CoreAudioTest, lists_the_active_outputs_and_marks_the_default_one) {
    auto devices = system::list_audio_devices(m_port.get());
    ASSERT_TRUE(devices) << devices.error();
    ASSERT_FALSE(devices->empty());
    EXPECT_EQ(std::count_if(devices->begin(), devices->end(), [](const auto& d) { return d.is_default; }), 1);
    for (const auto& device : *devices) {
        EXPECT_FALSE(device.id.empty());
        EXPECT_FALSE(device.name.empty()) << device.id;
    }

    // The default device is reached in two ways, by its mark in the list and by asking directly,
    // and both must name the same one.
    auto fallback = system::get_default_audio_device(m_port.get());
    ASSERT_TRUE(fallback) << fallback.error();
    const auto marked = std::find_if(devices->begin(), devices->end(), [](const auto& d) { return d.is_default; });
    EXPECT_EQ(fallback->id, marked->id);
    EXPECT_EQ(fallback->name, marked->name);
    EXPECT_TRUE(fallback->is_default);
}

TEST_F(CoreAudioTest, reads_the_master_volume_and_sets_it_where_the_system_allows) {
    auto state = system::get_system_volume(m_port.get());
    ASSERT_TRUE(state) << state.error();
    // Wine keeps a volume of its own per endpoint (100 %), not the sound
    // server's sink volume, so only the range can be checked there.
    EXPECT_LE(state->level, 100u);

    auto set = system::set_system_volume(m_port.get(), 35);
    if (running_under_wine()) {
        ASSERT_FALSE(set);
        EXPECT_EQ(set.error(), not_implemented("Failed to set volume"));
        // A refused change must leave the level as it was.
        EXPECT_EQ(system::get_system_volume(m_port.get())->level, state->level);
    } else {
        ASSERT_TRUE(set) << set.error();
        EXPECT_EQ(system::get_system_volume(m_port.get())->level, 35u);
        // Puts back the level read at the start, since 35 was applied to the real output.
        ASSERT_TRUE(system::set_system_volume(m_port.get(), state->level));
    }
    // 101 is the first value past the range. The expected text has no "Failed to set volume"
    // prefix and no system error, so it is the same on both platforms.
    EXPECT_EQ(system::set_system_volume(m_port.get(), 101), std::unexpected(std::string("Volume level must be 0-100")));
}

TEST_F(CoreAudioTest, toggling_mute_twice_answers_opposite_states_and_restores_it) {
    if (running_under_wine()) {
        GTEST_SKIP() << "Wine's endpoint volume accepts SetMute but keeps no mute state (GetMute answers FALSE)";
    }
    // Works from either starting state: if the output is unmuted, the first toggle answers true
    // and the second false, which is the state it began in.
    auto first = system::toggle_mute(m_port.get());
    ASSERT_TRUE(first) << first.error();
    EXPECT_EQ(system::get_system_volume(m_port.get())->is_muted, *first);
    auto second = system::toggle_mute(m_port.get());
    ASSERT_TRUE(second) << second.error();
    EXPECT_EQ(*second, !*first);
    EXPECT_EQ(system::get_system_volume(m_port.get())->is_muted, *second);
}

TEST_F(CoreAudioTest, the_mixer_walks_the_default_device_sessions) {
    auto sessions = system::list_audio_sessions(m_port.get());
    // Both calls are made before the platforms part, because each branch judges their results
    // differently.
    auto set = system::set_session_volume(m_port.get(), GetCurrentProcessId(), 0.5f);
    if (running_under_wine()) {
        // Listing, setting the volume and muting all need the session enumerator first, so under
        // Wine the three fail with one and the same message.
        const std::string expected = not_implemented("Failed to get session enumerator");
        EXPECT_EQ(sessions, std::unexpected(expected));
        EXPECT_EQ(set, std::unexpected(expected));
        EXPECT_EQ(system::set_session_mute(m_port.get(), GetCurrentProcessId(), true), std::unexpected(expected));
        return;
    }
    ASSERT_TRUE(sessions) << sessions.error();
    for (const auto& session : *sessions) {
        // Id 0 belongs to no application, so no listed session may carry it.
        EXPECT_NE(session.process_id, 0u);
        EXPECT_FALSE(session.app_name.empty());
        EXPECT_GE(session.volume, 0.0f);
        EXPECT_LE(session.volume, 1.0f);
    }
    // This process plays nothing, so it has no session to set.
    EXPECT_EQ(set, std::unexpected("Session not found for process ID " + std::to_string(GetCurrentProcessId())));
}

}  // namespace
}  // namespace torvel::windows_platform
