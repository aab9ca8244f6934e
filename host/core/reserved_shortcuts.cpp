#include "core/reserved_shortcuts.hpp"

#include <array>
#include <string_view>

#include "core/workflow_action.hpp"

namespace torvel {

namespace {

struct ReservedShortcut {
    std::string_view keys;
    WorkflowAction action;
};

constexpr std::array kReservedShortcuts = {
    ReservedShortcut{"Alt+Shift+P", WorkflowAction::open_productivity_tab},
    ReservedShortcut{"Alt+Shift+A", WorkflowAction::open_prism_tab},
    ReservedShortcut{"Alt+Shift+Space", WorkflowAction::toggle_expand},
};

}  // namespace

std::string reserved_shortcut_lines() {
    std::string lines;
    for (const auto& shortcut : kReservedShortcuts) {
        lines += "[TORVEL] Global shortcut mapping reserved: ";
        lines += shortcut.keys;
        lines += " -> ";
        lines += variant_name(shortcut.action);
        lines += " (no-op baseline)\n";
    }
    return lines;
}

}  // namespace torvel
