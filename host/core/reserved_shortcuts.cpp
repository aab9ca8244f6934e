/*
 * Serves the global shortcuts from one constant table: the start-up log text, the list to bind,
 * and lookups from an id to its action or keys. Ids are not stored in the table; they come from
 * wire_id of the action, so binding and lookup agree. Two rows with the same action would share an
 * id, and lookup would return the first.
 */
#include "core/reserved_shortcuts.hpp"

#include <array>

namespace torvel {

namespace {

struct ReservedShortcut {
    std::string_view keys;
    WorkflowAction action;
    std::uint8_t modifiers;
    std::string_view key;
    std::string_view description;
};

constexpr std::uint8_t kAltShift = kShortcutAlt | kShortcutShift;

// Each row states its keys twice: as text for the log and lookup, and as modifiers plus key for
// binding. Change both together, since nothing here compares them.
constexpr std::array kReservedShortcuts = {
    ReservedShortcut{"Alt+Shift+P", WorkflowAction::open_productivity_tab, kAltShift, "p", "Open the productivity tab"},
    ReservedShortcut{"Alt+Shift+A", WorkflowAction::open_prism_tab, kAltShift, "a", "Open the Prism assistant"},
    ReservedShortcut{"Alt+Shift+Space", WorkflowAction::toggle_expand, kAltShift, "space", "Expand or collapse the pill"},
};

const ReservedShortcut* find(std::string_view id) {
    for (const auto& shortcut : kReservedShortcuts) {
        if (wire_id(shortcut.action) == id) return &shortcut;
    }
    return nullptr;
}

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

std::span<const GlobalShortcut> reserved_global_shortcuts() {
    // Built once, on the first call; static storage keeps the returned span valid after the
    // function returns.
    static const std::array<GlobalShortcut, kReservedShortcuts.size()> shortcuts = [] {
        std::array<GlobalShortcut, kReservedShortcuts.size()> made;
        for (std::size_t i = 0; i < kReservedShortcuts.size(); ++i) {
            const auto& row = kReservedShortcuts[i];
            made[i] = GlobalShortcut{std::string(wire_id(row.action)), std::string(row.description), row.modifiers,
                                     std::string(row.key)};
        }
        return made;
    }();
    return shortcuts;
}

std::optional<WorkflowAction> reserved_shortcut_action(std::string_view id) {
    if (const auto* shortcut = find(id)) return shortcut->action;
    return std::nullopt;
}

std::string_view reserved_shortcut_keys(std::string_view id) {
    if (const auto* shortcut = find(id)) return shortcut->keys;
    // An unknown id comes back unchanged, so that result points at the caller's text and lives no
    // longer than it.
    return id;
}

}  // namespace torvel
