#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/workflow_action.hpp"
#include "platform/global_shortcut_port.hpp"

namespace torvel {

// The shortcut mapping, one line per shortcut ending in a line break, as
// written to the diagnostic output at start-up. The lines keep their original
// wording ("no-op baseline"), which log readers look for; whether the keys
// were bound is logged on lines of its own.
[[nodiscard]] std::string reserved_shortcut_lines();

// The same shortcuts as the system binds them: ids are the actions' wire ids.
[[nodiscard]] std::span<const GlobalShortcut> reserved_global_shortcuts();

// The action of a shortcut id; none for an id that is not one of ours.
[[nodiscard]] std::optional<WorkflowAction> reserved_shortcut_action(std::string_view id);

// The keys as written in the mapping ("Alt+Shift+Space").
[[nodiscard]] std::string_view reserved_shortcut_keys(std::string_view id);

}  // namespace torvel
