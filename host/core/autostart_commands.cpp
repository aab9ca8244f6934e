/*
 * Answers the two start-at-log-in commands through the platform's autostart port. An absent port
 * and a failed call both become an error text that opens with what was attempted, and no state is
 * kept here.
 */
#include "core/workflow_commands.hpp"

#include "platform/autostart_port.hpp"
#include "platform/platform.hpp"

namespace torvel {

namespace {

const PlatformError kNoAutostartFacility{0x80004001, "Start at log-in is not available on this platform"};

}  // namespace

// The facility's entry is the only record of the state; the settings file's
// launch_at_startup field is deliberately not consulted.
CommandResult check_autostart_enabled(CommandContext& context, const CommandArgs&) {
    AutostartPort* autostart = context.platform.autostart.get();
    if (autostart == nullptr) return std::unexpected("Failed to check autostart status: " + kNoAutostartFacility.describe());
    auto enabled = autostart->is_enabled();
    if (!enabled) return std::unexpected("Failed to check autostart status: " + enabled.error().describe());
    return Json(*enabled);
}

CommandResult set_autostart_enabled(CommandContext& context, const CommandArgs& args) {
    auto enabled = args.boolean("enabled");
    // An argument that does not decode is refused before the port is touched, so a bad request
    // changes nothing.
    if (!enabled) return std::unexpected(enabled.error());
    // Chosen first so that both failures below name the direction that was asked for.
    const char* prefix = *enabled ? "Failed to enable autostart: " : "Failed to disable autostart: ";
    AutostartPort* autostart = context.platform.autostart.get();
    if (autostart == nullptr) return std::unexpected(prefix + kNoAutostartFacility.describe());
    auto done = *enabled ? autostart->enable() : autostart->disable();
    if (!done) return std::unexpected(prefix + done.error().describe());
    return Json(nullptr);
}

}  // namespace torvel
