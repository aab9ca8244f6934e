/*
 * Finds the focused window through the X11 active window query and resolves a process id to its
 * executable through /proc.
 */
#include "platform/linux/foreground_x11.hpp"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <optional>
#include <string>

#include "platform/linux/sysfs_files.hpp"
#include "platform/linux/x11_active_window.hpp"

namespace torvel::linux_platform {
namespace {

class X11ForegroundPort : public ForegroundPort {
public:
    std::optional<FocusedWindow> foreground_window() override {
        auto active = query_active_window();
        // The query can fail, or succeed and find no active window; callers see both as no window.
        if (!active || !*active) return std::nullopt;
        return FocusedWindow{std::move((*active)->title), (*active)->pid.value_or(0)};
    }

    PlatformResult<std::string> process_image_path(std::uint32_t process_id) override {
        const std::string link = "/proc/" + std::to_string(process_id) + "/exe";
        char target[PATH_MAX];
        // readlink() adds no terminating zero, so the string below is built from the returned
        // length.
        const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
        if (length < 0) return std::unexpected(errno_error(errno));
        std::string path(target, static_cast<std::size_t>(length));
        // An executable replaced on disk since it started still names itself.
        constexpr std::string_view kDeleted = " (deleted)";
        // The kernel appends this mark to the link: "/usr/bin/app (deleted)" becomes
        // "/usr/bin/app".
        if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
        return path;
    }
};

}  // namespace

std::shared_ptr<ForegroundPort> make_linux_foreground_port() {
    return std::make_shared<X11ForegroundPort>();
}

}  // namespace torvel::linux_platform
