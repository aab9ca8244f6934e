/*
 * Reports the focused window from the compositor's toplevel list in a Wayland session, or through
 * the X11 port when no such list is available. The choice is made when the port is created and
 * holds for its lifetime.
 */
#include "platform/linux/foreground_wayland.hpp"

#include <optional>
#include <string>

#include "platform/linux/foreground_x11.hpp"
#include "platform/linux/wayland_toplevels.hpp"

namespace torvel::linux_platform {
namespace {

constexpr std::uint32_t kNoProcess = 1;

class WaylandForegroundPort : public ForegroundPort {
public:
    explicit WaylandForegroundPort(std::shared_ptr<WaylandToplevels> toplevels) : m_toplevels(std::move(toplevels)) {}

    // The compositor tells the title and the app id of the activated
    // toplevel, never its process.
    std::optional<FocusedWindow> foreground_window() override {
        auto active = m_toplevels->activated();
        if (!active) return std::nullopt;
        // The 0 stands for an unknown process id, as in the X11 port; the app id identifies the
        // program instead.
        return FocusedWindow{std::move(active->title), 0, std::move(active->app_id)};
    }

    // Fails for any id, so callers have to rely on the app id.
    PlatformResult<std::string> process_image_path(std::uint32_t) override {
        return platform_failure(kNoProcess, "the compositor tells no process");
    }

private:
    std::shared_ptr<WaylandToplevels> m_toplevels;
};

}  // namespace

std::shared_ptr<ForegroundPort> make_session_foreground_port() {
    if (auto toplevels = WaylandToplevels::session()) return std::make_shared<WaylandForegroundPort>(std::move(toplevels));
    return make_linux_foreground_port();
}

}  // namespace torvel::linux_platform
