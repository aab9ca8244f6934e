/*
 * Runs Bridge on small command tables with a simulated main loop and a real worker pool, checking
 * answers, error texts, threads and order. The main loop does not turn by itself: worker replies
 * stay queued until the test thread pumps it, so a test sends its requests and then calls
 * pump_until with the condition it waits for. The tests about overlapping and held commands watch
 * their handlers through file-level mutexes, condition variables and counters. That state outlives
 * a single test, so each test resets what it uses before sending anything.
 */
#include "core/bridge.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/platform.hpp"
#include "platform/sim/sim_main_loop.hpp"

namespace torvel {
namespace {

// The rows in these tests emit nothing; the sink exists only to fill CommandContext.
class NullEvents : public EventSink {
public:
    void emit(std::string_view, const Json&) override {}
};

// Rows shaped like the application's, so the bridge's decoding is seen as the page sees it.
CommandResult seek_media_row(CommandContext&, const CommandArgs& args) {
    auto position = args.u64("positionMs");
    if (!position) return std::unexpected(position.error());
    return Json(*position);
}

CommandResult set_session_volume_row(CommandContext&, const CommandArgs& args) {
    auto level = args.f32("level");
    if (!level) return std::unexpected(level.error());
    return Json(*level);
}

// Answers null on success. The cases below use it to tell a missing key from an explicit null,
// which are refused with different texts.
CommandResult save_settings_row(CommandContext&, const CommandArgs& args) {
    auto settings = args.json("settings");
    if (!settings) return std::unexpected(settings.error());
    return Json(nullptr);
}

CommandResult dispatch_row(CommandContext&, const CommandArgs& args) {
    auto id = args.string("actionId");
    if (!id) return std::unexpected(id.error());
    // A missing "args" and an explicit null both come out as null, as the two "open" cases expect.
    return Json{{"id", *id}, {"args", args.optional_json("args").value_or(Json(nullptr))}};
}

CommandResult throwing_row(CommandContext&, const CommandArgs&) {
    // This form of parse throws on the unquoted key, which gives run_handler a real exception to
    // catch on a pool thread.
    return Json::parse("{not json");
}

const CommandRow kDecodingRows[] = {
    {"seek_media", CommandThread::worker, seek_media_row},
    {"set_session_volume", CommandThread::worker, set_session_volume_row},
    {"save_settings", CommandThread::main, save_settings_row},
    {"dispatch_workflow_action", CommandThread::main, dispatch_row},
    {"explode", CommandThread::worker, throwing_row},
};

class BridgeTest : public ::testing::Test {
protected:
    Platform m_platform;
    NullEvents m_events;
    sim::SimMainLoop m_main_loop;
    // Declared after the loop it is built on, so it is constructed later and destroyed earlier.
    // The 4 is the number of permanent pool threads.
    Runtime m_runtime{m_main_loop, 4};

    // Callers must keep the bridge alive until its worker commands are answered, because each task
    // reaches the runtime through the bridge's own this pointer.
    Bridge make_bridge(std::span<const CommandRow> rows) {
        return Bridge(rows, CommandContext{m_platform, m_events, "/nonexistent"}, m_runtime);
    }

    // Runs the main loop until `done` holds or five seconds pass.
    template <typename Done>
    void pump_until(Done done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            // Sleeps only when the loop reports that it ran nothing, so the wait does not spin and
            // queued replies are not delayed.
            if (!m_main_loop.run_pending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    // Makes invoke() look synchronous. A main command or an unknown name has already been answered
    // when pumping starts, while a worker command is answered during it. After a timeout the test
    // is marked failed, but the caller still gets an error result to work with.
    CommandResult call(Bridge& bridge, const std::string& name, Json args) {
        std::optional<CommandResult> answer;
        bridge.invoke(name, std::move(args), [&](CommandResult result) { answer = std::move(result); });
        pump_until([&] { return answer.has_value(); });
        EXPECT_TRUE(answer.has_value()) << name << " was never answered";
        return answer.value_or(std::unexpected(std::string("no answer")));
    }
};

TEST_F(BridgeTest, decodes_arguments_and_reports_the_documented_texts) {
    // A case with a value must succeed and its error is not looked at; a case without one must
    // fail with exactly that text.
    struct Case {
        const char* command;
        Json args;
        std::optional<Json> value;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"seek_media", {{"positionMs", 1234}}, Json(1234), ""},
        {"seek_media", {{"positionMs", 1234.5}}, std::nullopt,
         "invalid args `positionMs` for command `seek_media`: invalid type: floating point `1234.5`, expected u64"},
        {"seek_media", {{"positionMs", -1}}, std::nullopt,
         "invalid args `positionMs` for command `seek_media`: invalid value: integer `-1`, expected u64"},
        {"seek_media", {{"positionMs", nullptr}}, std::nullopt,
         "invalid args `positionMs` for command `seek_media`: invalid type: null, expected u64"},
        {"seek_media", {{"positionMs", 7}, {"unknownKey", "ignored"}}, Json(7), ""},
        {"set_session_volume", {{"level", 1}}, Json(1.0), ""},
        {"save_settings", Json::object(), std::nullopt,
         "invalid args `settings` for command `save_settings`: command save_settings missing required key settings"},
        {"save_settings", {{"settings", nullptr}}, std::nullopt,
         "invalid args `settings` for command `save_settings`: invalid type: null, expected any valid JSON value"},
        {"dispatch_workflow_action", {{"actionId", "open"}}, Json{{"id", "open"}, {"args", nullptr}}, ""},
        {"dispatch_workflow_action", {{"actionId", "open"}, {"args", nullptr}}, Json{{"id", "open"}, {"args", nullptr}},
         ""},
        {"Seek_Media", {{"positionMs", 1}}, std::nullopt, "Command Seek_Media not found"},
        {"log_frontend_error", {{"message", "x"}}, std::nullopt, "Command log_frontend_error not found"},
    };
    auto bridge = make_bridge(kDecodingRows);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
        // Through text, as the page's requests arrive.
        auto result = call(bridge, c.command, Json::parse(c.args.dump()));
        if (c.value) {
            ASSERT_TRUE(result.has_value()) << result.error();
            // JSON numbers compare by value across integer and float types, so an unsigned 1234
            // equals the signed Json(1234).
            EXPECT_EQ(*result, *c.value);
        } else {
            ASSERT_FALSE(result.has_value()) << result->dump();
            EXPECT_EQ(result.error(), c.error);
        }
    }
}

TEST_F(BridgeTest, accepts_unsigned_arguments_built_in_the_host_as_signed_integers) {
    // The dev host and scripts build argument objects in C++, where 1234 is a
    // signed integer; only negative values may be refused for it.
    auto bridge = make_bridge(kDecodingRows);
    // A refusal would become null here and fail the comparison, rather than the test reading a
    // value that is not there.
    EXPECT_EQ(call(bridge, "seek_media", Json{{"positionMs", 1234}}).value_or(Json()), Json(1234));
    auto negative = call(bridge, "seek_media", Json{{"positionMs", -1}});
    ASSERT_FALSE(negative.has_value());
    EXPECT_EQ(negative.error(),
              "invalid args `positionMs` for command `seek_media`: invalid value: integer `-1`, expected u64");
}

TEST_F(BridgeTest, a_throwing_handler_still_answers_once_with_an_error) {
    auto bridge = make_bridge(kDecodingRows);
    auto result = call(bridge, "explode", Json::object());
    ASSERT_FALSE(result.has_value());
    // Only the bridge's own prefix is compared, since the rest is the JSON library's message.
    EXPECT_TRUE(result.error().starts_with("Command explode failed: ")) << result.error();
}

// Two instances of one worker command must be able to run at the same time:
// each waits until both have started, so running them one after the other
// would leave the first one waiting until its deadline.
std::mutex g_overlap_mutex;
std::condition_variable g_overlap_changed;
int g_overlap_started = 0;

CommandResult wait_for_partner(CommandContext&, const CommandArgs&) {
    std::unique_lock lock(g_overlap_mutex);
    ++g_overlap_started;
    g_overlap_changed.notify_all();
    // The second call raises the count to 2, passes at once and has woken the first, so both
    // answer true. Run one after the other, the first would give up after 3 seconds with the count
    // at 1 and answer false, still within the 5 seconds pump_until allows.
    const bool met = g_overlap_changed.wait_for(lock, std::chrono::seconds(3), [] { return g_overlap_started >= 2; });
    return Json(met);
}

std::vector<std::string> g_main_order;
std::thread::id g_main_thread;

CommandResult record_main(CommandContext&, const CommandArgs& args) {
    EXPECT_EQ(std::this_thread::get_id(), g_main_thread);
    g_main_order.push_back(args.string("tag").value_or("?"));
    return Json(nullptr);
}

CommandResult slow_worker(CommandContext&, const CommandArgs&) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return Json("slow");
}

const CommandRow kConcurrencyRows[] = {
    {"get_system_stats", CommandThread::worker, wait_for_partner},
    {"set_click_through", CommandThread::main, record_main},
    {"slow", CommandThread::worker, slow_worker},
    {"seek_media", CommandThread::worker, seek_media_row},
};

TEST_F(BridgeTest, two_worker_commands_run_at_the_same_time) {
    g_overlap_started = 0;
    auto bridge = make_bridge(kConcurrencyRows);
    // Needs no lock, because the replies run on this thread inside pump_until.
    std::vector<CommandResult> answers;
    for (int i = 0; i < 2; ++i) {
        bridge.invoke("get_system_stats", Json::object(), [&](CommandResult r) { answers.push_back(std::move(r)); });
    }
    pump_until([&] { return answers.size() == 2; });
    ASSERT_EQ(answers.size(), 2u);
    for (const auto& answer : answers) {
        ASSERT_TRUE(answer.has_value());
        EXPECT_EQ(*answer, Json(true)) << "the two requests did not overlap";
    }
}

// Slow commands (chat requests, album-art waits) hold their thread until the
// test lets them go.
std::mutex g_hold_mutex;
std::condition_variable g_hold_changed;
bool g_hold_released = false;
int g_held = 0;

CommandResult held_worker(CommandContext&, const CommandArgs&) {
    std::unique_lock lock(g_hold_mutex);
    ++g_held;
    g_hold_changed.notify_all();
    // The time limit frees the pool thread even when a failed assertion ends the test before the
    // release.
    g_hold_changed.wait_for(lock, std::chrono::seconds(10), [] { return g_hold_released; });
    return Json("slow");
}

const CommandRow kHeldRows[] = {
    {"prism_chat", CommandThread::worker, held_worker},
    {"get_system_volume", CommandThread::worker, [](CommandContext&, const CommandArgs&) -> CommandResult {
         return Json(0.5);
     }},
};

TEST_F(BridgeTest, a_fast_worker_command_answers_while_more_slow_ones_than_pool_threads_are_held) {
    constexpr int kSlow = 8;  // twice the pool's permanent threads
    {
        std::lock_guard lock(g_hold_mutex);
        g_hold_released = false;
        g_held = 0;
    }
    auto bridge = make_bridge(kHeldRows);
    int slow_answers = 0;
    for (int i = 0; i < kSlow; ++i) bridge.invoke("prism_chat", Json::object(), [&](CommandResult) { ++slow_answers; });
    {
        std::unique_lock lock(g_hold_mutex);
        // Waits until all eight are inside their handler, not merely queued, so the fast command
        // is sent while more calls are blocked than there are permanent threads. The main loop
        // need not be pumped here, as held commands have no reply to deliver yet.
        ASSERT_TRUE(g_hold_changed.wait_for(lock, std::chrono::seconds(5), [] { return g_held == kSlow; }))
            << "only " << g_held << " slow commands started";
    }

    std::optional<CommandResult> fast;
    bridge.invoke("get_system_volume", Json::object(), [&](CommandResult r) { fast = std::move(r); });
    pump_until([&] { return fast.has_value(); });
    // Recorded before the release, because afterwards the slow answers arrive and the order can no
    // longer be seen.
    const bool answered_while_held = fast.has_value() && slow_answers == 0;

    {
        // Set under the mutex so that no handler can miss the change between testing the flag and
        // going to sleep.
        std::lock_guard lock(g_hold_mutex);
        g_hold_released = true;
    }
    g_hold_changed.notify_all();
    pump_until([&] { return slow_answers == kSlow && fast.has_value(); });
    EXPECT_TRUE(answered_while_held) << "the fast command waited behind the slow ones";
    EXPECT_EQ(slow_answers, kSlow);
}

TEST_F(BridgeTest, every_request_is_answered_exactly_once_and_main_commands_keep_their_order) {
    g_main_thread = std::this_thread::get_id();
    g_main_order.clear();
    auto bridge = make_bridge(kConcurrencyRows);

    std::map<int, int> answers;
    std::vector<std::string> expected_order;
    // Atomic because the failure it looks for would set it from a pool thread.
    std::atomic<bool> replied_off_main{false};
    constexpr int kRequests = 60;
    for (int i = 0; i < kRequests; ++i) {
        auto reply = [&, i](CommandResult) {
            if (std::this_thread::get_id() != g_main_thread) replied_off_main = true;
            ++answers[i];
        };
        // Each run of five requests holds two main commands, a slow worker, a worker whose
        // argument is refused and an unknown name. Sixty requests thus give 24 main commands and
        // 12 of each other kind.
        switch (i % 5) {
            case 0:
            case 3:
                // Noted before the call, in sending order, because a main command records its tag
                // inside invoke().
                expected_order.push_back(std::to_string(i));
                bridge.invoke("set_click_through", Json{{"tag", std::to_string(i)}}, reply);
                break;
            case 1:
                bridge.invoke("slow", Json::object(), reply);
                break;
            case 2:
                bridge.invoke("seek_media", Json{{"positionMs", -5}}, reply);
                break;
            default:
                bridge.invoke("no_such_command", Json::object(), reply);
                break;
        }
    }
    // The map has one entry per request number, so a duplicate answer raises a count but cannot
    // end this wait early.
    pump_until([&] { return answers.size() == kRequests; });
    // Let any duplicate answer that might still be queued arrive before checking.
    for (int i = 0; i < 50; ++i) m_main_loop.run_pending();

    ASSERT_EQ(answers.size(), static_cast<std::size_t>(kRequests));
    for (const auto& [request, count] : answers) EXPECT_EQ(count, 1) << "request " << request;
    EXPECT_FALSE(replied_off_main.load());
    // Both lists should read 0, 3, 5, 8 and so on up to 58, however the worker commands finished
    // in between.
    EXPECT_EQ(g_main_order, expected_order);
}

}  // namespace
}  // namespace torvel
