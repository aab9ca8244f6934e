/*
 * Answers page commands by asking the platform's ports, with a fixed answer for each where the
 * port is null.
 */
#include "core/desktop_commands.hpp"

#include "platform/app_instance_port.hpp"
#include "platform/platform.hpp"
#include "platform/tray_host_port.hpp"
#include "platform/window_port.hpp"

namespace torvel {

CommandResult tray_host_present(CommandContext& context, const CommandArgs&) {
    if (context.platform.tray_host == nullptr) return Json(true);
    return Json(context.platform.tray_host->present());
}

CommandResult list_monitors(CommandContext& context, const CommandArgs&) {
    Json list = Json::array();
    // Without a window port the answer is an empty array, not an error, so the caller gets a list
    // either way.
    if (context.platform.window == nullptr) return list;
    for (const auto& monitor : context.platform.window->monitors()) {
        list.push_back(Json{{"name", monitor.name}, {"primary", monitor.primary}, {"width", monitor.width},
                            {"height", monitor.height}});
    }
    return list;
}

CommandResult quit_app(CommandContext& context, const CommandArgs&) {
    // Unlike the two queries above, this one fails without its port, since a success would promise
    // an exit that never comes.
    if (context.platform.instance == nullptr) return std::unexpected(std::string("Quitting is not available here"));
    context.platform.instance->quit_soon();
    return Json(nullptr);
}

}  // namespace torvel
