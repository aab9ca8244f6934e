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

    std::optional<std::uint64_t> foreground_window() override {
        auto active = m_toplevels->activated();
        if (!active) return std::nullopt;
        const std::uint64_t id = active->id;
        t_last = std::move(*active);
        return id;
    }

    // As on X11, the facts read by foreground_window() on this thread answer
    // for the same window, so title and app id belong together.
    std::string window_title(std::uint64_t window) override {
        return t_last && t_last->id == window ? t_last->title : std::string{};
    }

    std::uint32_t window_process_id(std::uint64_t) override { return 0; }

    std::string application_id(std::uint64_t window) override {
        return t_last && t_last->id == window ? t_last->app_id : std::string{};
    }

    PlatformResult<std::string> process_image_path(std::uint32_t) override {
        return platform_failure(kNoProcess, "the compositor tells no process");
    }

private:
    std::shared_ptr<WaylandToplevels> m_toplevels;
    static thread_local std::optional<ToplevelFacts> t_last;
};

thread_local std::optional<ToplevelFacts> WaylandForegroundPort::t_last;

}  // namespace

std::shared_ptr<ForegroundPort> make_session_foreground_port() {
    if (auto toplevels = WaylandToplevels::session()) return std::make_shared<WaylandForegroundPort>(std::move(toplevels));
    return make_linux_foreground_port();
}

}  // namespace torvel::linux_platform
