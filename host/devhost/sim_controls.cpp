#include "devhost/sim_controls.hpp"

#include <algorithm>
#include <array>

#include "platform/sim/sim_window.hpp"
#include "platform/sim/sim_world.hpp"

namespace torvel::devhost {

namespace {

// Applies a partial scenario (the same document as the scenario file) to the
// running world; sections it leaves out keep their current state.
CommandResult apply_scenario_control(SimControlContext& context, const Json& body) {
    if (!body.is_object()) {
        return std::unexpected(std::string("A scenario must be a JSON object"));
    }
    sim::apply_scenario(context.world, body);
    return Json(nullptr);
}

// Pushes one host event to every connected page: {"event": name, "payload": value}.
CommandResult emit_event_control(SimControlContext& context, const Json& body) {
    if (!body.is_object() || !body.contains("event") || !body["event"].is_string()) {
        return std::unexpected(std::string("An event needs a string `event` and an optional `payload`"));
    }
    const Json payload = body.contains("payload") ? body["payload"] : Json(nullptr);
    context.events.emit(body["event"].get<std::string>(), payload);
    return Json(nullptr);
}

// Takes back scripted faults: the named steps ({"steps": ["audio.set_volume"]}),
// or every fault when no steps are given, so a test can let a facility recover.
CommandResult clear_faults_control(SimControlContext& context, const Json& body) {
    if (!body.is_object()) {
        return std::unexpected(std::string("Send {} to clear every fault, or {\"steps\": [...]}"));
    }
    if (!body.contains("steps")) {
        context.world.faults.clear_all();
        return Json(nullptr);
    }
    const Json& steps = body["steps"];
    if (!steps.is_array() || !std::all_of(steps.begin(), steps.end(), [](const Json& s) { return s.is_string(); })) {
        return std::unexpected(std::string("`steps` must be an array of step names"));
    }
    for (const Json& step : steps) context.world.faults.clear(step.get<std::string>());
    return Json(nullptr);
}

// Answers what the placement commands did to the window: its last size,
// position and pass-through, and the monitor it sits on.
CommandResult window_state_control(SimControlContext& context, const Json&) {
    return context.world.window->snapshot();
}

// Each facility that offers its own control endpoint adds one row here.
constexpr std::array kRows{
    SimControlRow{"scenario", apply_scenario_control},
    SimControlRow{"emit", emit_event_control},
    SimControlRow{"clear-faults", clear_faults_control},
    SimControlRow{"window", window_state_control},
};

}  // namespace

std::span<const SimControlRow> sim_control_table() { return kRows; }

}  // namespace torvel::devhost
