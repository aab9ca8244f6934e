// Talks to two real mpv players (with the MPRIS plugin) that
// tests/services/start-mpris.sh starts on a private session bus.

#include "platform/linux/media_mpris.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "core/command.hpp"
#include "core/event_sink.hpp"
#include "media/accent_color.hpp"
#include "media/media_commands.hpp"
#include "platform/linux/album_art_uri.hpp"
#include "platform/linux/gdbus_calls.hpp"
#include "platform/platform.hpp"

namespace torvel::linux_platform {
namespace {

// The commands need an event sink in their context, but the tests here judge them by their results
// alone, so whatever is emitted is dropped.
class NoEvents final : public EventSink {
public:
    void emit(std::string_view, const Json&) override {}
};

// An unset or empty variable gives nullopt, which SetUp treats as "players not started" and skips.
// "4242" gives 4242.
std::optional<std::uint32_t> pid_from(const char* variable) {
    const char* text = std::getenv(variable);
    if (!text || !*text) return std::nullopt;
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
}

// Drives a player directly over the bus, the way a user's click in its own
// window would, to set up each test's starting state.
class PlayerRemote {
public:
    explicit PlayerRemote(std::uint32_t pid) : m_pid(pid) {}

    // The target is looked up again on every call, so a PlayerRemote holds no bus state. No reply
    // within 2000 ms, or an error reply, is a non-fatal failure that names the method, and the
    // test goes on.
    void call(const char* method) const {
        VariantPtr reply(g_dbus_connection_call_sync(bus(), owner().c_str(), "/org/mpris/MediaPlayer2",
                                                     "org.mpris.MediaPlayer2.Player", method, nullptr, nullptr,
                                                     G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr));
        EXPECT_TRUE(reply) << method;
    }

    // Reads the status from the player itself and not through the commands under test, so it can
    // confirm what they did. A failed read gives an empty string, which equals no status and lets
    // a surrounding eventually() try again.
    std::string status() const {
        VariantPtr reply(g_dbus_connection_call_sync(
            bus(), owner().c_str(), "/org/mpris/MediaPlayer2", "org.freedesktop.DBus.Properties", "Get",
            g_variant_new("(ss)", "org.mpris.MediaPlayer2.Player", "PlaybackStatus"), nullptr,
            G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr));
        if (!reply) return "";
        // Get answers with the tuple "(v)": child 0 is the variant box, and the string is inside
        // that box, so it takes two steps to reach it.
        VariantPtr boxed(g_variant_get_child_value(reply.get(), 0));
        VariantPtr value(g_variant_get_variant(boxed.get()));
        return g_variant_get_string(value.get(), nullptr);
    }

private:
    static GDBusConnection* bus() { return *session_bus(); }

    // The unique name of the connection this player's process owns.
    std::string owner() const {
        // Bus names do not carry a process id, so each name with the MPRIS prefix is looked up in
        // turn and the first one whose process is m_pid is returned, in its org.mpris.MediaPlayer2
        // form. The result is empty when none matches.
        VariantPtr names(g_dbus_connection_call_sync(bus(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                     "org.freedesktop.DBus", "ListNames", nullptr, nullptr,
                                                     G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr));
        GVariantIter* iter = nullptr;
        g_variant_get(names.get(), "(as)", &iter);
        const gchar* name = nullptr;
        std::string found;
        // "&s" lends a pointer into names without copying it, so names has to outlive the loop;
        // found takes a copy of its own.
        while (g_variant_iter_next(iter, "&s", &name)) {
            // Once a match is found the remaining names are passed over without asking the bus
            // about them.
            if (!g_str_has_prefix(name, "org.mpris.MediaPlayer2.") || !found.empty()) continue;
            VariantPtr pid(g_dbus_connection_call_sync(bus(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                       "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                                       g_variant_new("(s)", name), nullptr, G_DBUS_CALL_FLAGS_NONE,
                                                       2000, nullptr, nullptr));
            // Stays 0 when the lookup fails, for example because the name left the bus after it
            // was listed, and then does not match a running player's id.
            guint32 value = 0;
            if (pid) g_variant_get(pid.get(), "(u)", &value);
            if (value == m_pid) found = name;
        }
        // Reading with "as" allocated this iterator, so it is freed here; the strings it lent
        // belong to names.
        g_variant_iter_free(iter);
        return found;
    }

    std::uint32_t m_pid;
};

// Polls every 50 ms until the condition holds or the limit passes. The condition may run many
// times, so it has to bear repetition, and a slow one is not interrupted: the limit is only looked
// at between runs.
template <typename Condition>
bool eventually(Condition&& condition, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One last try after the deadline. It means the condition runs at least once even with a limit
    // of zero, and a change during the final sleep still counts.
    return condition();
}

// The ports are made anew for each test, but the two mpv processes are shared by them all. SetUp
// restores who is playing, not the track or the repeat mode, so a test that depends on those has
// to cope with whatever an earlier one left.
class MprisPlayers : public ::testing::Test {
protected:
    void SetUp() override {
        auto a = pid_from("TORVEL_TEST_MPV_A_PID");
        auto b = pid_from("TORVEL_TEST_MPV_B_PID");
        // Checked before anything touches the bus, so a machine without the test services skips
        // these tests and does not fail them.
        if (!std::getenv("TORVEL_SERVICES") || !a || !b) {
            GTEST_SKIP() << "needs the mpv players of tests/services/start-mpris.sh";
        }
        player_a.emplace(*a);
        player_b.emplace(*b);
        platform.media = make_linux_media_port();
        platform.album_art = make_linux_album_art_port(make_linux_http_port());
        // Start every test from A playing alone, so A is the current session.
        player_b->call("Pause");
        player_a->call("Play");
        // The first wait asks the players themselves, the second asks through the command under
        // test. Both views have to agree before a test body starts, and a failed ASSERT here keeps
        // the body from running.
        ASSERT_TRUE(eventually([&] { return player_a->status() == "Playing" && player_b->status() == "Paused"; }));
        ASSERT_TRUE(eventually([&] {
            auto session = run(get_media_session, "get_media_session");
            return session && !session->is_null() && (*session)["is_playing"] == true;
        }));
    }

    // Calls the handler directly on the test's thread with the fixture's context. The arguments
    // default to an empty object for commands that take none.
    CommandResult run(CommandHandler handler, const char* name, Json args = Json::object()) {
        CommandArgs decoded(name, std::move(args));
        return handler(context, decoded);
    }

    // A is recognised by its album, so B has to be playing something with another one. An error or
    // a null session also counts as "not A".
    [[nodiscard]] bool current_is_a() {
        auto session = run(get_media_session, "get_media_session");
        return session && !session->is_null() && (*session)["album"] == "Test Album";
    }

    // B plays, then A pauses and plays again, so A is the player that most
    // recently started playing. Players report status changes a moment after
    // answering, so each step waits until the session reflects it.
    void make_both_play_with_a_last() {
        // A is still playing from SetUp at this point, so B joins it first; pausing A then leaves
        // B as the only one playing, and the session moves away from A.
        player_b->call("Play");
        player_a->call("Pause");
        ASSERT_TRUE(eventually([&] { return !current_is_a(); }));
        player_a->call("Play");
        ASSERT_TRUE(eventually([&] { return current_is_a(); }));
        // The session being A does not show that B is still playing, and the tests that call this
        // need both, so B is asked directly.
        ASSERT_EQ(player_b->status(), "Playing");
    }

    // An error or a missing session reads as an empty title, so a comparison inside eventually()
    // just fails and is tried again.
    std::string title() {
        auto session = run(get_media_session, "get_media_session");
        return session && !session->is_null() ? (*session)["title"].get<std::string>() : "";
    }

    Platform platform;
    NoEvents events;
    // Built from the two members above, so it has to be declared after them. SetUp fills in the
    // platform's ports later, before any command runs.
    CommandContext context{platform, events, std::filesystem::temp_directory_path()};
    // Optional because the process ids are known only once SetUp has read the environment.
    std::optional<PlayerRemote> player_a;
    std::optional<PlayerRemote> player_b;
};

TEST_F(MprisPlayers, reads_the_playing_track) {
    auto session = run(get_media_session, "get_media_session");
    ASSERT_TRUE(session) << session.error();
    EXPECT_EQ((*session)["artist"], "Test Artist");
    EXPECT_EQ((*session)["album"], "Test Album");
    EXPECT_EQ((*session)["is_playing"], true);
    // Both tracks are accepted, since an earlier test may have left the player on either one.
    EXPECT_TRUE((*session)["title"] == "Track One" || (*session)["title"] == "Track Two") << session->dump();
    ASSERT_TRUE((*session)["app_name"].is_string()) << session->dump();
    // Only part of the name is checked, so a longer display name that contains "mpv" passes too.
    EXPECT_NE((*session)["app_name"].get<std::string>().find("mpv"), std::string::npos) << session->dump();
}

TEST_F(MprisPlayers, controls_the_current_player) {
    auto toggled = run(media_play_pause, "media_play_pause");
    ASSERT_TRUE(toggled) << toggled.error();
    EXPECT_EQ(*toggled, true);
    // The command's answer does not prove that the player has acted, so the effect is read from
    // the player itself.
    EXPECT_TRUE(eventually([&] { return player_a->status() == "Paused"; }));
    // A paused A is still the current session: B was paused before it.
    ASSERT_TRUE(run(media_play_pause, "media_play_pause"));
    EXPECT_TRUE(eventually([&] { return player_a->status() == "Playing"; }));

    // Brings A to the first track whatever an earlier test left behind, so the next and previous
    // steps below start from a known place.
    if (title() == "Track Two") {
        ASSERT_TRUE(run(media_previous, "media_previous"));
    }
    ASSERT_TRUE(eventually([&] { return title() == "Track One"; }));
    ASSERT_TRUE(run(media_next, "media_next"));
    // Waiting for the title before sending the next command keeps the steps apart; otherwise
    // "Track One" at the end could be the old title and not the result of media_previous.
    EXPECT_TRUE(eventually([&] { return title() == "Track Two"; }));
    ASSERT_TRUE(run(media_previous, "media_previous"));
    EXPECT_TRUE(eventually([&] { return title() == "Track One"; }));
}

TEST_F(MprisPlayers, seeks_and_reads_the_timeline) {
    // Half way into the one-minute track, well away from both ends, so neither a start at 0 nor a
    // jump to the next track can look like a successful seek.
    auto sought = run(seek_media, "seek_media", Json{{"positionMs", 30000}});
    ASSERT_TRUE(sought) << sought.error();
    EXPECT_EQ(*sought, true);
    Json timeline;
    EXPECT_TRUE(eventually([&] {
        auto answer = run(get_media_timeline, "get_media_timeline");
        if (!answer) return false;
        // Kept outside the lambda so that a failure prints the last timeline read.
        timeline = *answer;
        const auto position = timeline["position_ms"].get<std::uint64_t>();
        // The player goes on playing while this polls, so the position runs past 30,000. The
        // window allows one second below the target and nearly six above, which covers the five
        // seconds of polling: 31,200 passes, 36,000 does not.
        return position >= 29'000 && position < 36'000;
    })) << timeline.dump();
    EXPECT_NEAR(timeline["duration_ms"].get<double>(), 60'000.0, 1000.0);
    EXPECT_EQ(timeline["can_seek"], true);
}

TEST_F(MprisPlayers, cycles_repeat_through_the_player) {
    auto mode = [&] {
        auto info = run(get_media_playback_info, "get_media_playback_info");
        // "?" is none of the modes, so a failed read can never be taken for an expected one.
        return info ? (*info)["repeat_mode"].get<std::string>() : std::string("?");
    };
    // Whatever the starting mode, one full cycle visits the other two and comes back.
    const std::string start = mode();
    const std::vector<std::string> cycle = {"none", "list", "track"};
    auto at = std::find(cycle.begin(), cycle.end(), start);
    // An unknown mode stops the test here, before its position would be used as an index.
    ASSERT_NE(at, cycle.end()) << start;
    std::size_t index = static_cast<std::size_t>(at - cycle.begin());
    for (int step = 0; step < 3; ++step) {
        auto toggled = run(media_toggle_repeat, "media_toggle_repeat");
        ASSERT_TRUE(toggled) << toggled.error();
        // Starting from "track" (index 2), the steps expect (2 + 1) % 3 = 0 "none", then "list",
        // then "track" again. Three steps end on the starting mode, so the shared player is left
        // as it was found.
        index = (index + 1) % cycle.size();
        // Waits until the player shows the new mode before the next toggle goes out.
        EXPECT_TRUE(eventually([&] { return mode() == cycle[index]; })) << "expected " << cycle[index];
    }
}

TEST_F(MprisPlayers, takes_the_accent_from_the_cover_file) {
    const char* cover = std::getenv("TORVEL_TEST_MPV_COVER");
    ASSERT_NE(cover, nullptr);
    std::ifstream file(cover, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A file that could not be opened reads as zero bytes. This catches it before an accent
    // computed from nothing serves as the expected value.
    ASSERT_GT(bytes.size(), 200u);
    // The expected colour comes from the project's own routine, so the test checks that the
    // command finds and reads the right cover, not that the colour is well chosen.
    const AccentColor expected = accent_from_bytes(bytes);

    auto answer = run(extract_accent_color, "extract_accent_color");
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, to_json(expected));
}

TEST_F(MprisPlayers, pauses_the_other_player) {
    // B has to be playing first, or finding it paused afterwards would prove nothing.
    make_both_play_with_a_last();

    auto answer = run(pause_other_sessions, "pause_other_sessions");
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_TRUE(answer->is_null());
    EXPECT_TRUE(eventually([&] { return player_b->status() == "Paused"; }));
    // Read after B has paused, when the command has taken effect, to show that the current player
    // was left alone.
    EXPECT_EQ(player_a->status(), "Playing");
}

TEST_F(MprisPlayers, a_player_that_stops_answering_costs_a_bounded_wait) {
    make_both_play_with_a_last();
    // SetUp skips the test when this variable is missing, so the value is present here.
    const auto b_pid = static_cast<pid_t>(*pid_from("TORVEL_TEST_MPV_B_PID"));
    // A stopped process keeps its connection and its name on the bus but no longer answers, which
    // is what a hung player looks like to a caller.
    ASSERT_EQ(::kill(b_pid, SIGSTOP), 0);

    const auto start = std::chrono::steady_clock::now();
    auto answer = run(pause_other_sessions, "pause_other_sessions");
    // The time is taken before B is woken. B is woken before the first ASSERT, because a failed
    // one returns at once and would leave it stopped for the tests that follow.
    const auto took = std::chrono::steady_clock::now() - start;
    ::kill(b_pid, SIGCONT);

    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "Timeout waiting for operation");
    // Shorter than the 2000 ms that this test's own bus calls allow, so the bound has to come from
    // the command itself.
    EXPECT_LT(took, std::chrono::milliseconds(1500));
    // B may still act on a Pause that reached it while it was stopped, so both states are fine.
    // What counts is that it answers again before the next test.
    EXPECT_TRUE(eventually([&] { return player_b->status() == "Playing" || player_b->status() == "Paused"; }));
}

}  // namespace
}  // namespace torvel::linux_platform

namespace torvel::linux_platform {
namespace {

// A player that leaves the optional Position property out, as players of
// live streams do. No such player is packaged here, so this one is served
// from the test on a connection and a thread of its own, like a separate
// process would.
class PlayerWithoutPosition {
public:
    // Returns once the thread has reported in or after five seconds, whichever comes first. A test
    // therefore has to check owned() before it relies on the player.
    PlayerWithoutPosition() {
        m_thread = std::thread([this] { run(); });
        std::unique_lock lock(m_mutex);
        // The predicate covers the case where the thread was ready before this wait began and its
        // notification has already gone by.
        m_ready.wait_for(lock, std::chrono::seconds(5), [this] { return m_owned; });
    }
    ~PlayerWithoutPosition() {
        if (m_loop != nullptr) g_main_loop_quit(m_loop);
        // run() closes the connection on its way out, so after the join the bus no longer lists
        // this player and the next test does not meet it.
        m_thread.join();
    }
    [[nodiscard]] bool owned() const { return m_owned; }
    // How often its playback status was read (once in every read of its
    // player interface).
    [[nodiscard]] int status_reads() const { return s_status_reads.load(); }

private:
    // Static because property() is registered without user data and cannot reach an instance. It
    // is not reset between players, so tests compare differences and not totals.
    static inline std::atomic<int> s_status_reads{0};

    // Describes no Position and no methods, so a media command sent to this player gets an error
    // back. The order of the two interfaces matches the indexes that run() registers.
    static constexpr const char* kIntrospection =
        "<node><interface name='org.mpris.MediaPlayer2'><property name='Identity' type='s' access='read'/></interface>"
        "<interface name='org.mpris.MediaPlayer2.Player'>"
        "<property name='PlaybackStatus' type='s' access='read'/>"
        "<property name='Metadata' type='a{sv}' access='read'/>"
        "<property name='CanSeek' type='b' access='read'/>"
        "</interface></node>";

    // GDBus calls this for each property it has to read, so reading the whole player interface at
    // once asks for PlaybackStatus a single time and adds one to the counter. It takes ownership
    // of the returned value.
    static GVariant* property(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GError**,
                              gpointer) {
        if (g_strcmp0(name, "Identity") == 0) return g_variant_new_string("Radio");
        if (g_strcmp0(name, "PlaybackStatus") == 0) {
            ++s_status_reads;
            return g_variant_new_string("Playing");
        }
        if (g_strcmp0(name, "CanSeek") == 0) return g_variant_new_boolean(FALSE);
        // Metadata is the one declared property left at this point, so it needs no name check.
        GVariantBuilder metadata;
        g_variant_builder_init(&metadata, G_VARIANT_TYPE("a{sv}"));
        g_variant_builder_add(&metadata, "{sv}", "mpris:trackid",
                              g_variant_new_object_path("/org/example/radio/track/1"));
        g_variant_builder_add(&metadata, "{sv}", "xesam:title", g_variant_new_string("Live stream"));
        return g_variant_builder_end(&metadata);
    }

    void run() {
        GMainContext* context = g_main_context_new();
        // Objects are served on the context that is the thread's default when they are registered.
        // Without this push the property reads would wait on the main context, which the test does
        // not run.
        g_main_context_push_thread_default(context);
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
        // A connection of its own, not the shared one from session_bus(), gives this player its
        // own unique name on the bus.
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, nullptr);
        g_free(address);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
        static const GDBusInterfaceVTable vtable{nullptr, &PlayerWithoutPosition::property, nullptr, {}};
        // The objects are in place before the name is requested, so a reader that sees the name
        // can already read the properties.
        for (int i = 0; i < 2; ++i) {
            g_dbus_connection_register_object(connection, "/org/mpris/MediaPlayer2", node->interfaces[i], &vtable,
                                              nullptr, nullptr, nullptr);
        }
        VariantPtr reply(g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                     "org.freedesktop.DBus", "RequestName",
                                                     g_variant_new("(su)", "org.mpris.MediaPlayer2.torvel_radio", 4u),
                                                     nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr));
        // Created before the flag is published, because the destructor ends the thread through
        // this loop.
        m_loop = g_main_loop_new(context, FALSE);
        {
            // Setting the flag under the mutex keeps the constructor from checking it and going to
            // sleep just between the change and the notification.
            std::lock_guard lock(m_mutex);
            m_owned = reply != nullptr;
        }
        m_ready.notify_all();
        g_main_loop_run(m_loop);
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
        g_dbus_node_info_unref(node);
        g_main_loop_unref(m_loop);
        g_main_context_pop_thread_default(context);
        g_main_context_unref(context);
    }

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    bool m_owned = false;
    GMainLoop* m_loop = nullptr;
};

TEST_F(MprisPlayers, a_player_that_does_not_report_its_position_is_at_the_start) {
    PlayerWithoutPosition radio;
    ASSERT_TRUE(radio.owned());
    // The radio began playing after A, so it becomes the current session once it is noticed.
    ASSERT_TRUE(eventually([&] { return title() == "Live stream"; })) << title();
    // The radio claims to be playing, so a position estimated from elapsed time would grow between
    // polls. Asking three times shows that it stays at 0.
    for (int poll = 0; poll < 3; ++poll) {
        auto timeline = run(get_media_timeline, "get_media_timeline");
        ASSERT_TRUE(timeline) << timeline.error();
        EXPECT_EQ((*timeline)["position_ms"], 0u);
        EXPECT_EQ((*timeline)["can_seek"], false);
    }
}

TEST_F(MprisPlayers, one_media_poll_reads_each_player_once_and_a_command_makes_the_next_read_fresh) {
    PlayerWithoutPosition radio;
    ASSERT_TRUE(radio.owned());
    ASSERT_TRUE(eventually([&] { return title() == "Live stream"; })) << title();
    // Long enough for the reads made by the wait above to stop counting, so the first command
    // below starts a new poll.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));

    // The baseline for the counts below. If it is 7, the three commands of one poll bring it to 8,
    // the read after the command to 9 and the late read to 10.
    const int before = radio.status_reads();
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(run(get_media_session, "get_media_session"));
    ASSERT_TRUE(run(get_media_timeline, "get_media_timeline"));
    ASSERT_TRUE(run(get_media_playback_info, "get_media_playback_info"));
    const int one_poll = radio.status_reads() - before;
    (void)run(media_play_pause, "media_play_pause");  // the radio has no such method; the command still went out
    ASSERT_TRUE(run(get_media_session, "get_media_session"));
    const int after_command = radio.status_reads() - before;
    // The counts hold only when these calls fall close together. On a slow machine an extra read
    // would be correct, so the test skips and does not fail.
    if (std::chrono::steady_clock::now() - started > std::chrono::milliseconds(200)) {
        GTEST_SKIP() << "the machine took too long for the reads to count as one poll";
    }
    EXPECT_EQ(one_poll, 1);
    EXPECT_EQ(after_command, 2);

    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    ASSERT_TRUE(run(get_media_session, "get_media_session"));
    EXPECT_EQ(radio.status_reads() - before, 3) << "a later poll reads again";
}

}  // namespace
}  // namespace torvel::linux_platform
