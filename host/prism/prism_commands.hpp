#pragma once

#include "core/command.hpp"

namespace torvel {

// The assistant's commands: the key store runs on the main thread (quick file
// and keyring work); the chat call runs on a worker while it waits for the
// network.
[[nodiscard]] CommandResult has_prism_api_key(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult save_prism_api_key(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult prism_chat(CommandContext& context, const CommandArgs& args);

}  // namespace torvel
