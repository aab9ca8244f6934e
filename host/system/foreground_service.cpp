/*
 * Reads the foreground window through the port into a record whose available flag tells a missing
 * window from one with empty texts.
 */
#include "system/foreground_service.hpp"

#include "platform/foreground_port.hpp"
#include "core/unicode_text.hpp"

namespace torvel::system {

ForegroundApp get_foreground_app(ForegroundPort* port) {
    if (port == nullptr) {
        return ForegroundApp{};
    }
    const auto window = port->foreground_window();
    if (!window) {
        return ForegroundApp{};
    }
    ForegroundApp app;
    app.available = true;
    // Repair comes before the cut, so the limit counts characters of valid UTF-8.
    app.title = std::string(first_chars(repair_utf8(window->title), kMaxForegroundTitleLength));
    if (const std::uint32_t process_id = window->process_id; process_id != 0) {
        // A failed query leaves the name empty; the application id is not tried for a known
        // process.
        if (auto path = port->process_image_path(process_id)) {
            const auto separator = path->find_last_of("\\/");
            app.process_name = separator == std::string::npos ? *path : path->substr(separator + 1);
        }
    } else {
        // Wayland compositors tell no process, only the application's id.
        app.process_name = repair_utf8(window->application_id);
    }
    return app;
}

}  // namespace torvel::system
