#pragma once

#include "core/command.hpp"

namespace torvel {

// Backup commands; all three run on the main thread.
[[nodiscard]] CommandResult validate_productivity_snapshot(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult export_productivity_backup(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult import_productivity_backup(CommandContext& context, const CommandArgs& args);

}  // namespace torvel
