#pragma once

#include "core/command.hpp"

namespace torvel {

// load_settings: no arguments → the whole settings record.
[[nodiscard]] CommandResult load_settings(CommandContext& context, const CommandArgs& args);

// save_settings: `settings` (a whole or partial record, completed with the
// defaults) → null once the file is safely on disk.
[[nodiscard]] CommandResult save_settings(CommandContext& context, const CommandArgs& args);

}  // namespace torvel
