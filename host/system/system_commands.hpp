/*
 * Handlers with one common signature, which take the context holding the platform and the named
 * arguments, and return JSON or an error.
 */
#pragma once

#include "core/command.hpp"

namespace torvel {

// The system controls: master volume and output devices, the per-application
// mixer, display brightness, power, load, the foreground application and the
// capabilities record.
[[nodiscard]] CommandResult get_system_volume(CommandContext& context, const CommandArgs& args);
// Needs "level" as an unsigned whole number; answers null on success.
[[nodiscard]] CommandResult set_system_volume(CommandContext& context, const CommandArgs& args);
// Answers a bare boolean rather than a record.
[[nodiscard]] CommandResult toggle_mute(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult list_audio_devices(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult get_default_audio_device(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult list_audio_sessions(CommandContext& context, const CommandArgs& args);
// Needs "processId" as an unsigned whole number and "level" as a float.
[[nodiscard]] CommandResult set_session_volume(CommandContext& context, const CommandArgs& args);
// Needs "processId" and the boolean "muted", so it sets a given state and does not toggle.
[[nodiscard]] CommandResult set_session_mute(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult get_system_brightness(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult set_system_brightness(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult get_battery_info(CommandContext& context, const CommandArgs& args);
// Processor usage is measured since the previous sample, so one caller's request shortens the
// interval seen by the next.
[[nodiscard]] CommandResult get_system_stats(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult get_foreground_app(CommandContext& context, const CommandArgs& args);
[[nodiscard]] CommandResult get_platform_capabilities(CommandContext& context, const CommandArgs& args);

}  // namespace torvel
