/*
 * Declares the placement handlers, which share one signature so that they can be passed around as
 * a CommandHandler.
 */
#pragma once

#include "core/command.hpp"

namespace torvel {

// The window placement commands, acting on the overlay window "main".
[[nodiscard]] CommandResult position_window(CommandContext& context, const CommandArgs& args);
// Sizes are read as the numbers "width" and "height", in logical pixels.
[[nodiscard]] CommandResult resize_and_center(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult resize_window(CommandContext& context, const CommandArgs& args);
// Takes one boolean, "ignore"; true lets the pointer pass through.
[[nodiscard]] CommandResult set_click_through(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult get_scale_factor(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult is_foreground_fullscreen(CommandContext& context, const CommandArgs& args);

}  // namespace torvel
