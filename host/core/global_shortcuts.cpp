#include "core/global_shortcuts.hpp"

#include <cstdio>

#include "core/reserved_shortcuts.hpp"
#include "core/workflow_action.hpp"

namespace torvel {

std::string shortcut_outcome_line(const ShortcutReport& report, std::string_view mechanism) {
    std::string line = "[TORVEL] Global shortcut ";
    line += reserved_shortcut_keys(report.id);
    if (auto action = reserved_shortcut_action(report.id)) {
        line += " -> ";
        line += variant_name(*action);
    }
    line += ": ";
    switch (report.outcome) {
        case ShortcutOutcome::bound:
            // A portal tells which keys the desktop bound (the user may have chosen others).
            line += "bound (";
            line += mechanism;
            if (!report.detail.empty()) line += ": " + report.detail;
            line += ")";
            break;
        case ShortcutOutcome::held_elsewhere:
            line += "held by another program, skipped";
            break;
        case ShortcutOutcome::refused:
            line += "not bound, skipped";
            break;
    }
    if (report.outcome != ShortcutOutcome::bound && !report.detail.empty()) line += " (" + report.detail + ")";
    return line;
}

void install_global_shortcuts(GlobalShortcutPort* port, EventSink& events) {
    if (port == nullptr) {
        std::fputs("[TORVEL] Global shortcuts: this desktop offers no way to bind them\n", stderr);
        return;
    }
    auto fired = [&events](std::string_view id) {
        if (auto action = reserved_shortcut_action(id)) {
            emit_workflow_action(events, *action, Json(nullptr), WorkflowSource::tray);
        }
    };
    // The mechanism is read when each report comes: a portal that turns out
    // to be missing hands the shortcuts to its fallback first.
    auto report = [port](const ShortcutReport& outcome) {
        std::fprintf(stderr, "%s\n", shortcut_outcome_line(outcome, port->mechanism()).c_str());
    };
    port->bind(reserved_global_shortcuts(), std::move(fired), std::move(report));
}

}  // namespace torvel
