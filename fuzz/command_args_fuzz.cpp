// Argument decoding of every command: the first line of the input names a
// command of the table, the rest is its argument object as JSON. The handler
// runs against a fresh simulated world and an empty data folder each time.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <string>

#include "core/bridge.hpp"
#include "core/json_limits.hpp"
#include "fuzz_target.hpp"
#include "platform/platform.hpp"
#include "platform/process_environment.hpp"
#include "platform/sim/sim_world.hpp"
#include "core/unicode_text.hpp"

namespace torvel::fuzz {

namespace {

constexpr std::string_view kTarget = "command_args";

// Something for every facility to act on, so handlers get past their first
// lookup: a device with a playing session, a player with two tracks, a
// notification and a monitor on the fallback path.
constexpr const char* kScenario = R"({
  "audio": { "devices": [ { "id": "speakers", "name": "Speakers", "volume": 0.5,
    "sessions": [ { "process_id": 4242, "display_name": "Music", "active": true, "volume": 0.8 } ] } ] },
  "brightness": { "monitors": [ { "min": 0, "current": 30, "max": 60 } ] },
  "media": { "players": [ { "id": "player", "status": "playing", "position_ms": 1000, "repeat": "none",
    "shuffle": false, "tracks": [ { "title": "One", "artist": "Ada", "album": "A", "duration_ms": 200000 },
                                  { "title": "Two", "artist": "Bea", "album": null, "duration_ms": 90000 } ] } ] },
  "notifications": { "list": [ { "id": 3, "app_name": "Mail", "aumid": "org.example.Mail", "title": "Hi",
    "body": "There", "age_ms": 1000 } ] },
  "launcher": { "apps": ["org.example.Mail"] }
})";

class DiscardEvents : public EventSink {
public:
    void emit(std::string_view, const Json& payload) override { (void)payload.dump(); }
};

// One folder for the whole run, removed at exit; it is never destroyed
// before that, so the exit handler can still reach it.
const std::filesystem::path& data_folder() {
    static const std::filesystem::path* folder = [] {
        // The assistant must use only what a command stores, never a key
        // from the fuzzing machine's environment.
        environment::remove_variable("GROQ_API_KEY");
        // A name nobody else holds: create_directory answers false when the
        // folder was already there.
        std::random_device entropy;
        std::filesystem::path pattern;
        std::error_code failed;
        for (int attempt = 0;; ++attempt) {
            pattern = std::filesystem::temp_directory_path() / ("torvel-fuzz-" + std::to_string(entropy()));
            if (std::filesystem::create_directory(pattern, failed)) break;
            if (attempt == 100) property_failed(kTarget, "cannot make a data folder");
        }
        auto* made = new std::filesystem::path(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(data_folder(), ignored);
        });
        return made;
    }();
    return *folder;
}

void empty_data_folder() {
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(data_folder(), ignored)) {
        std::filesystem::remove_all(entry.path(), ignored);
    }
}

const CommandRow& pick_row(std::string_view name) {
    const auto rows = command_table();
    auto found = std::find_if(rows.begin(), rows.end(), [&](const CommandRow& row) { return row.name == name; });
    if (found != rows.end()) return *found;
    // An unknown name still exercises some command rather than none.
    return rows[std::hash<std::string_view>{}(name) % rows.size()];
}

}  // namespace

void command_args_entry(Input input) {
    const std::string_view text = as_text(input);
    const auto line_end = text.find('\n');
    const std::string_view name = text.substr(0, line_end);
    const std::string_view body = line_end == std::string_view::npos ? std::string_view() : text.substr(line_end + 1);

    // The transports hand the bridge parsed JSON only, and only within the
    // request limits (a deeper or larger request is refused before parsing).
    if (json_limit_problem(body, JsonLimits{.max_bytes = kRequestSizeLimit})) return;
    Json args = body.empty() ? Json::object() : Json::parse(body, nullptr, false);
    if (args.is_discarded()) return;

    const CommandRow& row = pick_row(name);
    auto world = sim::make_sim_world();
    sim::apply_scenario(*world, Json::parse(kScenario));
    Platform platform = sim::make_sim_platform(world);
    DiscardEvents events;
    empty_data_folder();
    CommandContext context{platform, events, data_folder()};

    const CommandArgs command_args(std::string(row.name), std::move(args));
    const CommandResult result = row.handler(context, command_args);

    if (!result) {
        const std::string& error = result.error();
        require(!error.empty(), kTarget, "an empty error text");
        require(!utf8_problem(error), kTarget, "an error text that is not UTF-8");
        if (error.starts_with("invalid args `")) {
            require(error.find("` for command `" + std::string(row.name) + "`: ") != std::string::npos, kTarget,
                    "an invalid-args text that does not name its command");
        }
        return;
    }
    // The reply travels as JSON text; a value that cannot be written would
    // reach the page garbled.
    (void)result->dump();
}

}  // namespace torvel::fuzz

TORVEL_FUZZ_TARGET(torvel::fuzz::command_args_entry)
