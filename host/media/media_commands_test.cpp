/*
 * Runs the media command handlers against a simulated host and checks the JSON or error text they
 * answer, then the state left in the simulated players. The fixture starts with one playing
 * session; tests alter it with change_player or replace it with set_players. Two levers cause
 * failures: a named fault makes one platform step fail, and an operation mode decides how a
 * request that did start comes to its end. Both levers are keyed by step name and outlast a single
 * command, so tests that go through several failures reset them in between.
 */
#include "media/media_commands.hpp"

#include <gtest/gtest.h>

#include "media/media_test_support.hpp"

namespace torvel {
namespace {

using sim::SimOperationMode;
using testing::player;
using testing::SimHost;
using testing::time_of;
using testing::track;

// GoogleTest builds a new fixture object for each test, so every test has its own host, and
// players, faults and operation modes set in one do not reach the next.
class MediaCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The second track has an empty album, so a switch to index 1 is enough to test how a
        // missing album is reported.
        auto spotify = player("Spotify", PlaybackStatus::playing,
                              {track("First", "Artist A", "Album A", 200'000), track("Second", "Artist B", "", 90'000)});
        // A full path makes the app_name check meaningful: the folders and the .exe ending must
        // both be gone before "Spotify" comes out.
        spotify.app_id = "C:\\Users\\me\\AppData\\Spotify.exe";
        spotify.position_ms = 61'500;
        host.world->media->set_players({spotify});
    }

    // Returns a copy, so a test has to call it again after each command to see the new state. It
    // needs a player named Spotify to exist, and tests that replace the players look theirs up
    // directly.
    sim::SimPlayer spotify() const { return *host.world->media->player("Spotify"); }

    SimHost host;
};

TEST_F(MediaCommands, reads_the_current_session_in_wire_order) {
    auto answer = host.run(get_media_session, "get_media_session");
    ASSERT_TRUE(answer) << answer.error();
    // Comparing the dumped text checks the order of the keys as well as their values; the order is
    // that of the insertions in to_json.
    EXPECT_EQ(answer->dump(),
              R"({"title":"First","artist":"Artist A","album":"Album A","is_playing":true,"app_name":"Spotify"})");
}

TEST_F(MediaCommands, fills_missing_session_fields_by_their_rules) {
    // Gives each optional field its empty form at once. An empty artist stays an empty text, but
    // an empty album and an absent application id both become null.
    host.world->media->change_player("Spotify", [](sim::SimPlayer& p) {
        p.track = 1;
        p.playlist[1].artist = "";
        p.app_id.reset();
        p.status = PlaybackStatus::paused;
    });
    auto answer = host.run(get_media_session, "get_media_session");
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->dump(), R"({"title":"Second","artist":"","album":null,"is_playing":false,"app_name":null})");

    // Unreadable title and artist read as empty texts, not as failures.
    host.world->faults.fail("media.title", {0x80004005, "gone"});
    host.world->faults.fail("media.artist", {0x80004005, "gone"});
    host.world->faults.fail("media.album_title", {0x80004005, "gone"});
    answer = host.run(get_media_session, "get_media_session");
    ASSERT_TRUE(answer) << answer.error();
    // The player still has the title "Second", so the empty text here can come only from the
    // failed read.
    EXPECT_EQ((*answer)["title"], "");
    EXPECT_EQ((*answer)["artist"], "");
    // An unreadable album ends up like an empty one, because the service sets the album only for a
    // readable, non-empty text.
    EXPECT_TRUE((*answer)["album"].is_null());
}

// For the session query, having no player is a valid answer. The commands in the table need a
// session to work on, so for them it is an error.
TEST_F(MediaCommands, without_a_player_only_the_session_query_succeeds) {
    host.world->media->set_players({});
    auto session = host.run(get_media_session, "get_media_session");
    ASSERT_TRUE(session) << session.error();
    EXPECT_TRUE(session->is_null());

    // seek_media gets a valid positionMs, so that the missing session and not the argument is what
    // makes it fail.
    const struct {
        CommandHandler handler;
        const char* name;
        Json args;
    } commands[] = {
        {get_media_timeline, "get_media_timeline", Json::object()},
        {get_media_playback_info, "get_media_playback_info", Json::object()},
        {media_play_pause, "media_play_pause", Json::object()},
        {media_next, "media_next", Json::object()},
        {media_previous, "media_previous", Json::object()},
        {media_toggle_repeat, "media_toggle_repeat", Json::object()},
        {media_toggle_shuffle, "media_toggle_shuffle", Json::object()},
        {seek_media, "seek_media", Json{{"positionMs", 1000}}},
        {pause_other_sessions, "pause_other_sessions", Json::object()},
        {extract_accent_color, "extract_accent_color", Json::object()},
    };
    for (const auto& command : commands) {
        auto answer = host.run(command.handler, command.name, command.args);
        ASSERT_FALSE(answer) << command.name;
        // Only the prefix is compared, since the rest is the description of the underlying error.
        EXPECT_TRUE(answer.error().starts_with("No active media session: ")) << command.name << ": " << answer.error();
    }
}

// Makes one step fail per case and expects the text that names this step, followed by the
// platform's own message and code.
TEST_F(MediaCommands, names_the_failing_step) {
    const PlatformError error{0x80070005, "Access is denied."};
    // The leading space belongs to the prefix in the service, which ends in a colon and a space;
    // the table entries stop at the colon. The code is written in hexadecimal after the message.
    const std::string e = " Access is denied. (0x80070005)";
    // A bare request name such as media.next fails the start of the request, which gives the
    // command's own text. With .status or .results added, the request starts and the wait for it
    // fails, which gives a text shared by all requests. media.playback_info returns under several
    // commands because each of them reads the state on its own path.
    const struct {
        const char* step;
        CommandHandler handler;
        const char* name;
        std::string text;
    } cases[] = {
        {"media.session_manager", get_media_session, "get_media_session", "Failed to request session manager:" + e},
        {"media.session_manager.status", media_next, "media_next", "Failed to get status:" + e},
        {"media.session_manager.results", media_next, "media_next", "Failed to get results:" + e},
        {"media.current_session", media_next, "media_next", "No active media session:" + e},
        {"media.playback_info", get_media_session, "get_media_session", "Failed to get playback info:" + e},
        {"media.playback_status", get_media_session, "get_media_session", "Failed to get playback status:" + e},
        {"media.media_properties", get_media_session, "get_media_session", "Failed to request media properties:" + e},
        {"media.timeline", get_media_timeline, "get_media_timeline", "Failed to get timeline properties:" + e},
        {"media.position", get_media_timeline, "get_media_timeline", "Failed to get position:" + e},
        {"media.end_time", get_media_timeline, "get_media_timeline", "Failed to get duration:" + e},
        {"media.playback_info", get_media_timeline, "get_media_timeline", "Failed to get playback info:" + e},
        {"media.controls", get_media_timeline, "get_media_timeline", "Failed to get controls:" + e},
        {"media.seek_support", get_media_timeline, "get_media_timeline", "Failed to check seek support:" + e},
        {"media.playback_info", get_media_playback_info, "get_media_playback_info", "Failed to get playback info:" + e},
        {"media.play_pause", media_play_pause, "media_play_pause", "Failed to toggle play/pause:" + e},
        {"media.next", media_next, "media_next", "Failed to skip next:" + e},
        {"media.previous", media_previous, "media_previous", "Failed to skip previous:" + e},
        {"media.playback_info", media_toggle_repeat, "media_toggle_repeat", "Failed to get playback info:" + e},
        {"media.repeat", media_toggle_repeat, "media_toggle_repeat", "Failed to change repeat mode:" + e},
        {"media.playback_info", media_toggle_shuffle, "media_toggle_shuffle", "Failed to get playback info:" + e},
        {"media.shuffle", media_toggle_shuffle, "media_toggle_shuffle", "Failed to toggle shuffle:" + e},
        {"media.seek", seek_media, "seek_media", "Failed to seek:" + e},
        {"media.play_pause.status", media_play_pause, "media_play_pause", "Failed to get status:" + e},
        {"media.next.results", media_next, "media_next", "Failed to get results:" + e},
    };
    for (const auto& c : cases) {
        // Drops the fault of the previous case; left in place, it could stop this command at an
        // earlier step than the one under test.
        host.world->faults.clear_all();
        host.world->faults.fail(c.step, error);
        // All handlers get the same arguments, though only seek_media needs positionMs; the others
        // must not mind the extra key.
        auto answer = host.run(c.handler, c.name, Json{{"positionMs", 5}});
        ASSERT_FALSE(answer) << c.step;
        EXPECT_EQ(answer.error(), c.text) << c.step;
    }
}

// Covers requests that start but bring no answer. A stuck or canceled one ends with the timeout
// text of its wait, while one that ends in an error has a text of its own.
TEST_F(MediaCommands, stuck_or_failed_requests_end_with_their_wait_texts) {
    // The session manager and the media properties have their own timeout texts; the transport
    // requests share one.
    const struct {
        const char* step;
        SimOperationMode mode;
        CommandHandler handler;
        const char* name;
        const char* text;
    } cases[] = {
        {"media.play_pause", SimOperationMode::stuck, media_play_pause, "media_play_pause",
         "Timeout waiting for operation"},
        {"media.next", SimOperationMode::canceled, media_next, "media_next", "Timeout waiting for operation"},
        {"media.session_manager", SimOperationMode::stuck, get_media_session, "get_media_session",
         "Timeout waiting for session manager"},
        {"media.media_properties", SimOperationMode::stuck, get_media_session, "get_media_session",
         "Timeout waiting for media properties"},
        {"media.previous", SimOperationMode::error, media_previous, "media_previous", "Async operation failed"},
    };
    for (const auto& c : cases) {
        host.world->media->set_operation_mode(c.step, c.mode);
        CommandResult answer;
        // Only the command is timed; setting and restoring the mode stay outside the measurement.
        const auto took = time_of([&] { answer = host.run(c.handler, c.name); });
        // Restored before the next case, which may pass through the same step. With the session
        // manager still stuck, the media properties case would time out before it got to its own
        // request.
        host.world->media->set_operation_mode(c.step, SimOperationMode::complete);
        ASSERT_FALSE(answer) << c.step;
        EXPECT_EQ(answer.error(), c.text) << c.step;
        // A canceled request is held to the same bounds as a stuck one, so it too must use up the
        // whole wait. A request that ends in an error has no lower bound here.
        if (c.mode != SimOperationMode::error) {
            // 30 polls 5 ms apart: about 150 ms, bounded.
            EXPECT_GE(took.count(), 140) << c.step;
            EXPECT_LT(took.count(), 1000) << c.step;
        }
    }
    // The stuck request never took effect.
    EXPECT_EQ(spotify().status, PlaybackStatus::playing);
}

// Checks both halves of a transport command: the answer handed back to the caller and the change
// in the player.
TEST_F(MediaCommands, transport_requests_reach_the_player) {
    auto answer = host.run(media_play_pause, "media_play_pause");
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, true);
    EXPECT_EQ(spotify().status, PlaybackStatus::paused);

    // This assertion only says that the command did not fail; the track index on the next line
    // shows that the skip took place.
    ASSERT_TRUE(host.run(media_next, "media_next"));
    EXPECT_EQ(spotify().track, 1u);
    ASSERT_TRUE(host.run(media_previous, "media_previous"));
    EXPECT_EQ(spotify().track, 0u);

    // An application that declines answers false, and the command still succeeds.
    host.world->media->change_player("Spotify", [](sim::SimPlayer& p) { p.declines = true; });
    answer = host.run(media_next, "media_next");
    // The result holds a value, so it counts as success although that value is false.
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, false);
    // The refused skip leaves the player on the track that the earlier skip back had reached.
    EXPECT_EQ(spotify().track, 0u);
}

TEST_F(MediaCommands, reads_the_timeline_in_milliseconds) {
    auto answer = host.run(get_media_timeline, "get_media_timeline");
    ASSERT_TRUE(answer) << answer.error();
    // The service reads ticks of which 10000 make a millisecond, so 615000000 ticks give the 61500
    // expected here. The duration is that of the first track.
    EXPECT_EQ(answer->dump(), R"({"position_ms":61500,"duration_ms":200000,"can_seek":true})");

    host.world->media->change_player("Spotify", [](sim::SimPlayer& p) {
        // Negative times must come out as 0. The result is unsigned, so a plain conversion would
        // turn them into huge numbers instead.
        p.position_ms = -20;
        p.playlist[0].duration_ms = -1;
        p.can_seek = false;
    });
    answer = host.run(get_media_timeline, "get_media_timeline");
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->dump(), R"({"position_ms":0,"duration_ms":0,"can_seek":false})");
}

// Repeat and shuffle are extras that a player may not report, so their absence gives defaults and
// never fails the command.
TEST_F(MediaCommands, reads_playback_info_with_absent_values_as_defaults) {
    // The last row has neither value and must read the same as a player that reports no repeat and
    // no shuffle.
    const struct {
        std::optional<AutoRepeatMode> repeat;
        std::optional<bool> shuffle;
        const char* json;
    } cases[] = {
        {AutoRepeatMode::list, true, R"({"repeat_mode":"list","is_shuffle":true})"},
        {AutoRepeatMode::track, false, R"({"repeat_mode":"track","is_shuffle":false})"},
        {std::nullopt, std::nullopt, R"({"repeat_mode":"none","is_shuffle":false})"},
    };
    for (const auto& c : cases) {
        host.world->media->change_player("Spotify", [&](sim::SimPlayer& p) {
            p.repeat = c.repeat;
            p.shuffle = c.shuffle;
        });
        auto answer = host.run(get_media_playback_info, "get_media_playback_info");
        ASSERT_TRUE(answer) << answer.error();
        EXPECT_EQ(answer->dump(), c.json);
    }
    // Unreadable values read like absent ones.
    host.world->media->change_player("Spotify", [](sim::SimPlayer& p) {
        // Both values differ from the defaults, so "none" and false below can come only from the
        // failed reads.
        p.repeat = AutoRepeatMode::list;
        p.shuffle = true;
    });
    host.world->faults.fail("media.auto_repeat_mode", {1, "x"});
    host.world->faults.fail("media.shuffle_active", {1, "x"});
    auto answer = host.run(get_media_playback_info, "get_media_playback_info");
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->dump(), R"({"repeat_mode":"none","is_shuffle":false})");
}

TEST_F(MediaCommands, repeat_cycles_none_list_track_and_shuffle_flips) {
    // Starting from absent values tests the first toggle of each kind: repeat goes to list and
    // shuffle goes on.
    host.world->media->change_player("Spotify", [](sim::SimPlayer& p) {
        p.repeat.reset();
        p.shuffle.reset();
    });
    // The four steps start from absent, list, track and none in turn, so each branch of the cycle
    // is taken once.
    const std::optional<AutoRepeatMode> expected_repeat[] = {AutoRepeatMode::list, AutoRepeatMode::track,
                                                             AutoRepeatMode::none, AutoRepeatMode::list};
    for (const auto& expected : expected_repeat) {
        ASSERT_TRUE(host.run(media_toggle_repeat, "media_toggle_repeat"));
        // The player is read again after each toggle, because the next step starts from what the
        // player now holds, not from a value kept by the command.
        EXPECT_EQ(spotify().repeat, expected);
    }
    // Absent turns on, on turns off, and off turns on again.
    const bool expected_shuffle[] = {true, false, true};
    for (bool expected : expected_shuffle) {
        ASSERT_TRUE(host.run(media_toggle_shuffle, "media_toggle_shuffle"));
        EXPECT_EQ(spotify().shuffle, expected);
    }
    // An unreadable current value counts as absent.
    host.world->faults.fail("media.shuffle_active", {1, "x"});
    host.world->faults.fail("media.auto_repeat_mode", {1, "x"});
    ASSERT_TRUE(host.run(media_toggle_shuffle, "media_toggle_shuffle"));
    ASSERT_TRUE(host.run(media_toggle_repeat, "media_toggle_repeat"));
    // The loops left shuffle on and repeat at list. Had the toggles been able to read these, they
    // would have moved to off and track; as it is, they ask for the values used when nothing is
    // known, and the player stays where it was.
    EXPECT_EQ(spotify().shuffle, true);
    EXPECT_EQ(spotify().repeat, AutoRepeatMode::list);
}

TEST_F(MediaCommands, seek_accepts_positions_whose_ticks_fit) {
    // The largest position allowed: times 10000 it gives 9223372036854770000 ticks, just under the
    // signed 64-bit limit of 9223372036854775807.
    auto answer = host.run(seek_media, "seek_media", Json{{"positionMs", 922337203685477ULL}});
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(spotify().position_ms, 922337203685477LL);

    // Moves the player to a position that neither seek would produce, so an unchanged 10 proves
    // that the refused seek had no effect.
    host.world->media->change_player("Spotify", [](sim::SimPlayer& p) { p.position_ms = 10; });
    // One millisecond more would need 9223372036854780000 ticks, which no longer fit.
    answer = host.run(seek_media, "seek_media", Json{{"positionMs", 922337203685478ULL}});
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "Playback position is too large");
    EXPECT_EQ(spotify().position_ms, 10);

    // A fraction, a negative number and null are refused as arguments, with a text that names both
    // the argument and the command. This differs from the too large position above, which is a
    // valid argument that the service turns down.
    for (const Json& value : {Json(1234.5), Json(-1), Json(nullptr)}) {
        answer = host.run(seek_media, "seek_media", Json{{"positionMs", value}});
        ASSERT_FALSE(answer);
        EXPECT_TRUE(answer.error().starts_with("invalid args `positionMs` for command `seek_media`: "))
            << answer.error();
    }
    EXPECT_EQ(spotify().position_ms, 10);
}

TEST_F(MediaCommands, pauses_every_other_playing_session) {
    // Podcast is already paused and stands before Browser, so the loop has to step over it and
    // still go on to the last session.
    host.world->media->set_players({
        player("Current", PlaybackStatus::playing),
        player("Radio", PlaybackStatus::playing),
        player("Podcast", PlaybackStatus::paused),
        player("Browser", PlaybackStatus::playing),
    });
    // Names the session to be spared, so the outcome does not rest on which player the simulation
    // would pick by itself.
    host.world->media->set_current("Current");
    auto answer = host.run(pause_other_sessions, "pause_other_sessions");
    ASSERT_TRUE(answer) << answer.error();
    // Success carries no data, so the answer is null.
    EXPECT_TRUE(answer->is_null());
    EXPECT_EQ(host.world->media->player("Current")->status, PlaybackStatus::playing);
    EXPECT_EQ(host.world->media->player("Radio")->status, PlaybackStatus::paused);
    EXPECT_EQ(host.world->media->player("Podcast")->status, PlaybackStatus::paused);
    EXPECT_EQ(host.world->media->player("Browser")->status, PlaybackStatus::paused);
}

TEST_F(MediaCommands, pausing_others_stops_at_the_first_error) {
    // Radio comes before the current player, so the failure strikes at the first entry, and
    // Browser at the end shows whether the loop went on.
    host.world->media->set_players({
        player("Radio", PlaybackStatus::playing),
        player("Current", PlaybackStatus::playing),
        player("Browser", PlaybackStatus::playing),
    });
    host.world->media->set_current("Current");
    // The first pause request fails to start; the loop ends there.
    host.world->faults.fail("media.pause", {0x80004005, "refused"});
    auto answer = host.run(pause_other_sessions, "pause_other_sessions");
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "Failed to pause session: refused (0x80004005)");
    // Browser was playing and would have been paused next; that it still plays shows that the loop
    // stopped.
    EXPECT_EQ(host.world->media->player("Browser")->status, PlaybackStatus::playing);
    host.world->faults.clear_all();
    // Now the pause request starts but is never answered. The error of the wait is passed on as it
    // is, without the prefix about pausing.
    host.world->media->set_operation_mode("media.pause", SimOperationMode::stuck);
    EXPECT_EQ(host.run(pause_other_sessions, "pause_other_sessions").error(), "Timeout waiting for operation");
    host.world->media->set_operation_mode("media.pause", SimOperationMode::complete);

    host.world->faults.clear_all();
    // The three faults below hit the walk through the session list: its size, the list itself and
    // a single entry. The small code 7 also shows that codes are padded to eight hexadecimal
    // digits.
    host.world->faults.fail("media.session_count", {7, "count"});
    EXPECT_EQ(host.run(pause_other_sessions, "pause_other_sessions").error(),
              "Failed to get session count: count (0x00000007)");
    host.world->faults.clear_all();
    host.world->faults.fail("media.sessions", {7, "list"});
    EXPECT_EQ(host.run(pause_other_sessions, "pause_other_sessions").error(), "Failed to get sessions: list (0x00000007)");
    host.world->faults.clear_all();
    host.world->faults.fail("media.session", {7, "slot"});
    EXPECT_EQ(host.run(pause_other_sessions, "pause_other_sessions").error(), "Failed to get session: slot (0x00000007)");

    // With only the current player nothing is paused.
    host.world->faults.clear_all();
    // The only session is the current one, so the loop runs once and skips it.
    host.world->media->set_players({player("Only", PlaybackStatus::playing)});
    host.world->media->set_current("Only");
    auto alone = host.run(pause_other_sessions, "pause_other_sessions");
    ASSERT_TRUE(alone) << alone.error();
    EXPECT_EQ(host.world->media->player("Only")->status, PlaybackStatus::playing);
}

}  // namespace
}  // namespace torvel
