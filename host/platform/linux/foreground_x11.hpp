#pragma once

#include <memory>

#include "platform/foreground_port.hpp"

namespace torvel::linux_platform {

// The focused window as the window manager reports it over EWMH, and its
// process's executable from /proc.
[[nodiscard]] std::shared_ptr<ForegroundPort> make_linux_foreground_port();

}  // namespace torvel::linux_platform
