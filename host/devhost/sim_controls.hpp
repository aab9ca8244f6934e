#pragma once

#include <span>
#include <string_view>

#include "core/command.hpp"
#include "core/event_sink.hpp"
#include "core/json.hpp"

namespace torvel::sim {
struct SimWorld;
}

namespace torvel::devhost {

// What a control endpoint may change: the simulated world itself, and the
// event sink (to push a host event the way a platform callback would).
struct SimControlContext {
    sim::SimWorld& world;
    EventSink& events;
};

using SimControlHandler = CommandResult (*)(SimControlContext& context, const Json& body);

// `POST /sim/{name}` with a JSON body, answered `{"ok": …}` or `{"err": "…"}`.
// Only offered when the dev host runs on the simulated platform.
struct SimControlRow {
    std::string_view name;
    SimControlHandler handler;
};

[[nodiscard]] std::span<const SimControlRow> sim_control_table();

}  // namespace torvel::devhost
