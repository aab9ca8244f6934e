// Calls every command of the application's table through the bridge with
// every wrong kind of value for each of its arguments, and with each argument
// left out, on the simulated platform. Each call must fail with the exact
// invalid-argument text and leave the simulated world, the data folder and
// the page's events exactly as they were.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/bridge.hpp"
#include "platform/platform.hpp"
#include "platform/process_environment.hpp"
#include "platform/sim/sim_audio.hpp"
#include "platform/sim/sim_autostart.hpp"
#include "platform/sim/sim_brightness.hpp"
#include "platform/sim/sim_http.hpp"
#include "platform/sim/sim_launcher.hpp"
#include "platform/sim/sim_main_loop.hpp"
#include "platform/sim/sim_media.hpp"
#include "platform/sim/sim_notifications.hpp"
#include "platform/sim/sim_window.hpp"
#include "platform/sim/sim_world.hpp"
#include "testing/test_files.hpp"

namespace torvel {
namespace {

// How each argument is decoded. Records are read by their feature's own
// reader, which names the record it expected.
enum class Kind { boolean, string, u32, u64, f32, f64, settings, snapshot, chat_request };

// One declared argument: its key in the JSON object and the decoding rule that picks the wrong
// values tried on it.
struct Argument {
    const char* key;
    Kind kind;
};

// One row of the sweep. The tests below all run from these rows, so a command's arguments are
// described in one place.
struct CommandShape {
    const char* name;
    std::vector<Argument> arguments;
    // Arguments that decode, as the base in which one argument is broken.
    const char* valid_args;
    // Whether a call with the valid arguments shows up in the world's state;
    // it proves that the state compared below would have noticed a run.
    bool visible_when_run;
};

// Every command in the table's order, with the arguments it declares.
const std::vector<CommandShape>& command_shapes() {
    // Rows stand in the order of command_table(), and the coverage test compares the two lists
    // name by name. A new command needs its row at the same position, with valid_args holding a
    // value for each argument it declares.
    static const std::vector<CommandShape> shapes = {
        {"load_settings", {}, "{}", false},
        {"save_settings", {{"settings", Kind::settings}}, R"({"settings":{}})", true},
        {"position_window", {}, "{}", true},
        {"resize_and_center", {{"width", Kind::f64}, {"height", Kind::f64}}, R"({"width":400,"height":300})", true},
        {"resize_window", {{"width", Kind::f64}, {"height", Kind::f64}}, R"({"width":400.5,"height":300})", true},
        {"set_click_through", {{"ignore", Kind::boolean}}, R"({"ignore":true})", true},
        {"get_scale_factor", {}, "{}", false},
        {"is_foreground_fullscreen", {}, "{}", false},
        {"check_autostart_enabled", {}, "{}", false},
        {"set_autostart_enabled", {{"enabled", Kind::boolean}}, R"({"enabled":true})", true},
        {"open_zentobrix_website", {}, "{}", true},
        {"dispatch_workflow_action", {{"actionId", Kind::string}}, R"({"actionId":"open_timer_tab"})", true},
        {"get_system_volume", {}, "{}", false},
        {"set_system_volume", {{"level", Kind::u32}}, R"({"level":20})", true},
        {"toggle_mute", {}, "{}", true},
        {"list_audio_devices", {}, "{}", false},
        {"get_default_audio_device", {}, "{}", false},
        {"list_audio_sessions", {}, "{}", false},
        {"set_session_volume", {{"processId", Kind::u32}, {"level", Kind::f32}}, R"({"processId":4242,"level":0.25})",
         true},
        {"set_session_mute", {{"processId", Kind::u32}, {"muted", Kind::boolean}}, R"({"processId":4242,"muted":true})",
         true},
        {"get_system_brightness", {}, "{}", false},
        {"set_system_brightness", {{"level", Kind::u32}}, R"({"level":10})", true},
        {"get_battery_info", {}, "{}", false},
        {"get_system_stats", {}, "{}", false},
        {"get_foreground_app", {}, "{}", false},
        {"get_platform_capabilities", {}, "{}", false},
        {"get_media_session", {}, "{}", false},
        {"get_media_timeline", {}, "{}", false},
        {"get_media_playback_info", {}, "{}", false},
        {"media_play_pause", {}, "{}", true},
        {"media_next", {}, "{}", true},
        {"media_previous", {}, "{}", true},
        {"media_toggle_repeat", {}, "{}", true},
        {"media_toggle_shuffle", {}, "{}", true},
        {"seek_media", {{"positionMs", Kind::u64}}, R"({"positionMs":5000})", true},
        {"pause_other_sessions", {}, "{}", false},
        {"extract_accent_color", {}, "{}", false},
        {"check_notification_access", {}, "{}", false},
        {"get_notifications", {}, "{}", false},
        {"dismiss_notification", {{"id", Kind::u32}}, R"({"id":3})", true},
        {"activate_notification", {{"id", Kind::u32}}, R"({"id":3})", true},
        {"activate_app_by_aumid", {{"aumid", Kind::string}}, R"({"aumid":"org.example.Mail"})", true},
        {"has_prism_api_key", {}, "{}", false},
        {"save_prism_api_key", {{"apiKey", Kind::string}}, R"({"apiKey":"gsk_sweep"})", true},
        {"prism_chat",
         {{"request", Kind::chat_request}},
         R"({"request":{"userMessage":"hi","conversation":[],"contextBlocks":[],"allowActions":false}})",
         false},
        {"validate_productivity_snapshot", {{"snapshot", Kind::snapshot}},
         R"({"snapshot":{"schemaVersion":1,"exportedAt":1,"state":{}}})", false},
        {"export_productivity_backup", {{"snapshot", Kind::snapshot}},
         R"({"snapshot":{"schemaVersion":1,"exportedAt":1,"state":{}}})", true},
        {"import_productivity_backup", {{"apply", Kind::boolean}}, R"({"apply":true})", false},
        {"tray_host_present", {}, "{}", false},
        {"list_monitors", {}, "{}", false},
        {"quit_app", {}, "{}", false},
    };
    return shapes;
}

// A wrong value, and how the decoder names it in "invalid type: {named}, expected …".
struct Value {
    // The text is parsed as JSON before use, so the way a number is written decides its type: 5.0
    // arrives as a floating-point number and 7 as an integer.
    const char* json;
    const char* named;
};

// A string that looks like a number, so a decoder that converted text to numbers would be caught
// by the numeric kinds.
constexpr Value kText{R"("5")", R"(string "5")"};
constexpr Value kTrue{"true", "boolean `true`"};
constexpr Value kInteger{"7", "integer `7`"};
constexpr Value kFraction{"1234.5", "floating point `1234.5`"};
// Whole in value but floating point in type; the u32 and u64 lists expect it to be refused all the
// same.
constexpr Value kWholeFloat{"5.0", "floating point `5.0`"};
constexpr Value kNegative{"-1", "integer `-1`"};
constexpr Value kNull{"null", "null"};
constexpr Value kObject{R"({"a":1})", "map"};
constexpr Value kArray{"[1]", "sequence"};

// A value ready to be put into a call, with the part of the error text that follows the command
// and key.
struct WrongValue {
    std::string json;
    std::string problem;
};

// Builds the texts for values whose JSON type is wrong. kTrue with "a string" becomes "invalid
// type: boolean `true`, expected a string". Values of the right type but out of range have another
// wording, "invalid value", and are added by the caller.
std::vector<WrongValue> wrong_types(std::initializer_list<Value> values, const std::string& expected) {
    std::vector<WrongValue> wrong;
    for (const Value& value : values) {
        wrong.push_back({value.json, "invalid type: " + std::string(value.named) + ", expected " + expected});
    }
    return wrong;
}

// Every value of the wrong type or range for a kind, with the decoder's description.
std::vector<WrongValue> wrong_values(Kind kind) {
    switch (kind) {
        case Kind::boolean:
            return wrong_types({kText, kInteger, kFraction, kNegative, kNull, kObject, kArray}, "a boolean");
        case Kind::string:
            return wrong_types({kTrue, kInteger, kFraction, kNegative, kNull, kObject, kArray}, "a string");
        case Kind::u32: {
            // kInteger is left out because 7 is a valid u32. The two values added below lie just
            // outside the range on either side: -1 is below 0, and 4294967296 is one more than the
            // largest u32, 4294967295.
            auto wrong = wrong_types({kText, kTrue, kFraction, kWholeFloat, kNull, kObject, kArray}, "u32");
            wrong.push_back({"-1", "invalid value: integer `-1`, expected u32"});
            wrong.push_back({"4294967296", "invalid value: integer `4294967296`, expected u32"});
            return wrong;
        }
        case Kind::u64: {
            auto wrong = wrong_types({kText, kTrue, kFraction, kWholeFloat, kNull, kObject, kArray}, "u64");
            wrong.push_back({"-1", "invalid value: integer `-1`, expected u64"});
            // Past the largest u64 the text can only be read as a floating-point number.
            wrong.push_back(
                {"18446744073709551616", "invalid type: floating point `1.8446744073709552e+19`, expected u64"});
            return wrong;
        }
        case Kind::f32:
            // Integers, negatives and fractions are absent because they count as numbers here;
            // resize_window's valid height, for one, is the integer 300. The same holds for f64
            // below.
            return wrong_types({kText, kTrue, kNull, kObject, kArray}, "f32");
        case Kind::f64:
            return wrong_types({kText, kTrue, kNull, kObject, kArray}, "f64");
        case Kind::settings:
            // An object is the right outer type for the three record kinds, so kObject is missing
            // from their lists. What is wrong inside a record is outside this sweep.
            return wrong_types({kText, kTrue, kInteger, kFraction, kNegative, kNull, kArray}, "an object");
        case Kind::snapshot:
            return wrong_types({kText, kTrue, kInteger, kFraction, kNegative, kNull, kArray},
                               "struct ProductivitySnapshotEnvelope");
        case Kind::chat_request:
            return wrong_types({kText, kTrue, kInteger, kFraction, kNegative, kNull, kArray},
                               "struct PrismChatRequest");
    }
    // A Kind without a case above would end here with an empty list, and arguments of that kind
    // would pass the sweep untested.
    return {};
}

// Something for every argument-taking command to act on.
constexpr const char* kScenario = R"({
  "audio": { "devices": [ { "id": "speakers", "name": "Speakers", "volume": 0.5,
    "sessions": [ { "process_id": 4242, "display_name": "Music", "active": true, "volume": 0.8 } ] } ] },
  "brightness": { "monitors": [ { "min": 0, "current": 30, "max": 60 } ] },
  "media": { "players": [ { "id": "player", "status": "playing", "position_ms": 1000, "repeat": "none",
    "shuffle": false, "tracks": [ { "title": "One", "artist": "Ada", "duration_ms": 200000 },
                                  { "title": "Two", "artist": "Bea", "duration_ms": 90000 } ] } ] },
  "notifications": { "list": [ { "id": 3, "app_name": "Mail", "aumid": "org.example.Mail", "title": "Hi",
    "body": "There", "age_ms": 1000 } ] },
  "launcher": { "apps": ["org.example.Mail"] }
})";

// Keeps what commands send to the page, in order, so that world_state can compare it. The mutex
// lets an event arrive on one thread while another reads or clears the list.
class RecordingEvents : public EventSink {
public:
    void emit(std::string_view name, const Json& payload) override {
        std::lock_guard lock(m_mutex);
        // Two pairs that start with a string make a JSON object, so an entry reads {"name": ...,
        // "payload": ...}.
        m_events.push_back(Json{{"name", name}, {"payload", payload}});
    }
    void clear() {
        std::lock_guard lock(m_mutex);
        m_events = Json::array();
    }
    [[nodiscard]] Json all() const {
        std::lock_guard lock(m_mutex);
        // Returns a copy, so a snapshot taken before a call does not change when later events
        // arrive.
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    Json m_events = Json::array();
};

// Runs the real command table over a simulated world and a temporary folder. Tests go through call
// for the answer and world_state for the effects; expect_refused joins the two for calls that must
// do nothing.
class CommandSweep : public ::testing::Test {
protected:
    void SetUp() override {
        // The assistant may use only what a command stored, never a key from
        // the environment the tests run in.
        environment::remove_variable("GROQ_API_KEY");
        // The folder has to exist before reset_world, which lists its entries.
        m_folder = test_support::make_temporary_folder("torvel-sweep");
        reset_world();
        m_bridge.emplace(command_table(), CommandContext{m_platform, m_events, m_folder}, m_runtime);
    }

    void TearDown() override {
        // The error_code overload reports a failed removal instead of throwing, so cleaning up
        // cannot fail a test.
        std::error_code ignored;
        std::filesystem::remove_all(m_folder, ignored);
    }

    // A fresh world, no events and an empty data folder. The bridge keeps
    // referring to the same platform record, which now holds the new ports.
    void reset_world() {
        m_world = sim::make_sim_world();
        sim::apply_scenario(*m_world, Json::parse(kScenario));
        m_platform = sim::make_sim_platform(m_world);
        m_events.clear();
        // Empties the folder but keeps the folder itself, because the bridge was given its path
        // once in SetUp. A removal that fails throws here, so files of an earlier command cannot
        // slip into the next comparison.
        for (const auto& entry : std::filesystem::directory_iterator(m_folder)) {
            std::filesystem::remove_all(entry.path());
        }
    }

    // Turns the callback style of invoke into a plain return value. The test's thread plays the
    // main thread: answers that do not come within invoke itself arrive while run_pending is
    // pumped below.
    CommandResult call(const std::string& name, Json args) {
        std::optional<CommandResult> answer;
        m_bridge->invoke(name, std::move(args), [&answer](CommandResult result) { answer = std::move(result); });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!answer && std::chrono::steady_clock::now() < deadline) {
            // Sleeps just when nothing was pending, so queued work runs without delay and waiting
            // does not spin.
            if (!m_main_loop.run_pending()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // A command that never answers becomes an ordinary error with its own text, which matches
        // no expected refusal, so expect_refused fails on it and the sweep does not hang.
        return answer.value_or(std::unexpected(std::string("no answer within 10 s")));
    }

    // Everything a command could have changed: the simulated devices,
    // players, notifications, window, launcher, autostart entry and web
    // requests, the events sent to the page and the files in the data folder.
    [[nodiscard]] Json world_state() const {
        Json state = Json::object();
        state["window"] = m_world->window->snapshot();
        // "speakers" is the device id in kScenario. If the device were gone, the "audio" key would
        // be missing, which also makes two snapshots differ.
        if (auto device = m_world->audio->device("speakers")) {
            Json sessions = Json::array();
            // One [volume, muted] pair per session; the scenario's single session starts with a
            // volume of 0.8.
            for (const auto& session : device->sessions) sessions.push_back({session.volume, session.muted});
            state["audio"] = {device->volume, device->muted, sessions};
        }
        Json brightness = Json::array();
        // Library displays and monitors share one list, displays first, so a change through either
        // path shows.
        for (const auto& display : m_world->brightness->library_display_states()) brightness.push_back(display.percent);
        for (const auto& monitor : m_world->brightness->monitor_states()) brightness.push_back(monitor.current);
        state["brightness"] = brightness;
        if (auto player = m_world->media->player("player")) {
            // The position is compared exactly, so the sweep depends on it standing still between
            // two snapshots. A player without a repeat mode gives -1, which keeps it apart from a
            // mode whose number is 0; a missing shuffle state reads as false.
            state["player"] = {static_cast<int>(player->status), player->track, player->position_ms,
                               player->repeat ? static_cast<int>(*player->repeat) : -1,
                               player->shuffle.value_or(false)};
        }
        Json notifications = Json::array();
        for (const auto& notification : m_world->notifications->notifications()) {
            // Ids stand for the notifications, with 0 for one that has none. The removed ids are
            // kept beside them, so a dismissal is recorded as well as the shorter list.
            notifications.push_back(notification.id.value_or(0));
        }
        state["notifications"] = {notifications, m_world->notifications->removed_ids()};
        state["opened"] = m_world->launcher->opened();
        state["autostart"] = m_world->autostart->present();
        // The number of requests is enough here, since a refused command must send none at all.
        state["web_requests"] = m_world->http->requests().size();
        state["events"] = m_events.all();
        Json files = Json::array();
        // Paths are taken relative to the folder and contents are not read, so what shows is a
        // file that appears or disappears. The valid-arguments test empties the folder before each
        // run, which makes a save appear as a new name.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder)) {
            files.push_back(std::filesystem::relative(entry.path(), m_folder).string());
        }
        state["files"] = files;
        return state;
    }

    // Calls a command with arguments that must be refused with `expected`, and
    // checks that nothing of the world changed.
    void expect_refused(const std::string& command, const Json& args, const std::string& expected) {
        // Adds the command and its arguments to failure messages from this scope; without it a
        // failure deep in the loops would not tell which call caused it.
        SCOPED_TRACE(command + " " + args.dump());
        const Json before = world_state();
        const CommandResult result = call(command, args);
        // A fatal assertion leaves just this function, so the sweep goes on with the next value.
        // The message is evaluated on failure alone, when the result does hold a value to print.
        ASSERT_FALSE(result.has_value()) << "ran and answered " << result->dump();
        EXPECT_EQ(result.error(), expected);
        EXPECT_EQ(world_state(), before);
    }

    sim::SimMainLoop m_main_loop;
    Runtime m_runtime{m_main_loop, 4};
    std::shared_ptr<sim::SimWorld> m_world;
    Platform m_platform;
    RecordingEvents m_events;
    std::filesystem::path m_folder;
    // Optional because it can be built only after SetUp has filled the platform and made the
    // folder. As the last member it is destroyed first, while the platform and events it was given
    // still exist.
    std::optional<Bridge> m_bridge;
};

// A null level, for example, gives "invalid args `level` for command `set_system_volume`: invalid
// type: null, expected u32".
std::string invalid_args(const std::string& command, const std::string& key, const std::string& problem) {
    return "invalid args `" + key + "` for command `" + command + "`: " + problem;
}

TEST_F(CommandSweep, the_sweep_covers_the_whole_table_in_order) {
    const auto table = command_table();
    // Names are copied into strings so that the vectors compare by text and not by pointer. A
    // missing, extra or reordered command makes them unequal.
    std::vector<std::string> table_names;
    for (const CommandRow& row : table) table_names.emplace_back(row.name);
    std::vector<std::string> swept_names;
    for (const CommandShape& shape : command_shapes()) swept_names.emplace_back(shape.name);
    EXPECT_EQ(table_names, swept_names);
}

TEST_F(CommandSweep, every_wrong_type_or_range_is_refused_with_the_decoder_text_and_runs_nothing) {
    // One argument is broken at a time while the others stay valid, so the error has to name
    // exactly that key. set_session_volume takes 14 calls: nine wrong values for the u32 processId
    // and five for the f32 level. The world is not reset in between, because each call must leave
    // it as it was.
    for (const CommandShape& shape : command_shapes()) {
        for (const Argument& argument : shape.arguments) {
            for (const WrongValue& wrong : wrong_values(argument.kind)) {
                // Parsed afresh for each value, so the previous broken argument is not carried
                // into the next call.
                Json args = Json::parse(shape.valid_args);
                args[argument.key] = Json::parse(wrong.json);
                expect_refused(shape.name, args, invalid_args(shape.name, argument.key, wrong.problem));
            }
        }
    }
}

TEST_F(CommandSweep, every_missing_argument_is_refused_with_the_missing_key_text_and_runs_nothing) {
    for (const CommandShape& shape : command_shapes()) {
        for (const Argument& argument : shape.arguments) {
            // A missing key has its own wording, apart from a null value, which the test above
            // expects as "invalid type: null". The command and the key both appear twice: once in
            // the common prefix and once in the problem.
            const std::string missing =
                invalid_args(shape.name, argument.key,
                             "command " + std::string(shape.name) + " missing required key " + argument.key);
            Json args = Json::parse(shape.valid_args);
            args.erase(argument.key);
            expect_refused(shape.name, args, missing);
            // An argument object that is not an object at all has none of its keys.
            if (shape.arguments.size() == 1) {
                // Limited to commands with one argument: with two, both keys would be missing and
                // the text would depend on which one is looked up first.
                expect_refused(shape.name, Json::array(), missing);
                expect_refused(shape.name, Json(nullptr), missing);
            }
        }
    }
}

TEST_F(CommandSweep, keys_a_command_does_not_know_are_ignored) {
    // Stray keys of every kind, including names other commands use.
    const Json stray = Json::parse(R"({"level":"x","settings":null,"id":-1,"unknown":[{}],"positionMs":1.5})");
    for (const CommandShape& shape : command_shapes()) {
        Json args = Json::parse(shape.valid_args);
        for (const auto& [key, value] : stray.items()) {
            // The command's own arguments keep their valid values. set_system_volume, for
            // instance, keeps its level of 20 and gains settings, id, unknown and positionMs.
            if (!args.contains(key)) args[key] = value;
        }
        const CommandResult result = call(shape.name, args);
        // A command may still fail for reasons of its own, so just the decoder's prefix counts
        // against it. The world is not reset here, and a later command may find that an earlier
        // one has used up what it acts on, as with the two notification commands that share id 3.
        if (!result) {
            EXPECT_FALSE(result.error().starts_with("invalid args")) << shape.name << ": " << result.error();
        }
    }
}

TEST_F(CommandSweep, valid_arguments_run_and_show_in_the_compared_state) {
    for (const CommandShape& shape : command_shapes()) {
        if (!shape.visible_when_run) continue;
        // Starts each command from the same scenario, so a difference in state comes from this
        // command and not from one before it.
        reset_world();
        const Json before = world_state();
        const CommandResult result = call(shape.name, Json::parse(shape.valid_args));
        EXPECT_TRUE(result.has_value()) << shape.name << ": " << result.error();
        // This gives the refusal tests their weight: a command that leaves a trace here would also
        // have been noticed by the equality check in expect_refused.
        EXPECT_NE(world_state(), before) << shape.name << " ran without a trace in the compared state";
    }
}

}  // namespace
}  // namespace torvel
