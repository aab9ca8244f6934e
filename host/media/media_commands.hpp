/*
 * Declares the media command handlers, which share one signature so that callers can keep them in
 * a single table of handlers.
 */
#pragma once

#include "core/command.hpp"

namespace torvel {

// Bridge handlers of the media commands; all run on workers.
[[nodiscard]] CommandResult get_media_session(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult get_media_timeline(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult get_media_playback_info(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult media_play_pause(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult media_next(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult media_previous(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult media_toggle_repeat(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult media_toggle_shuffle(CommandContext& context, const CommandArgs& args);
// Needs a whole, non-negative number of milliseconds in positionMs.
[[nodiscard]] CommandResult seek_media(CommandContext& context, const CommandArgs& args);
// Answers null on success and leaves the current session as it is.
[[nodiscard]] CommandResult pause_other_sessions(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult extract_accent_color(CommandContext& context, const CommandArgs& args);

}  // namespace torvel
