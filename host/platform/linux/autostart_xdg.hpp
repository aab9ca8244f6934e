#pragma once

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/autostart_port.hpp"

namespace torvel::linux_platform {

// The folder that holds the user's configuration: $XDG_CONFIG_HOME when it is
// an absolute path, else $HOME/.config; empty when neither is known.
[[nodiscard]] std::filesystem::path user_config_home();

// The start-at-log-in entry as an XDG autostart file,
// {config home}/autostart/torvel.desktop, that runs `executable` with no
// arguments. An entry with Hidden=true or X-GNOME-Autostart-enabled=false is
// one the user switched off in the desktop's own settings, and reads as off.
// The config home is asked for on every call, so a changed environment counts.
[[nodiscard]] std::shared_ptr<AutostartPort> make_xdg_autostart_port(
    std::function<std::filesystem::path()> config_home, std::filesystem::path executable);

// The same for this process: the user's config home and the running executable.
[[nodiscard]] std::shared_ptr<AutostartPort> make_linux_autostart_port();

}  // namespace torvel::linux_platform
