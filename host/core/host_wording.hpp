#pragma once

#include <cstdint>
#include <string_view>

namespace torvel {

// Texts that name the operating system follow the platform the host runs on:
// the Windows wording, and on Linux what is true there. The simulated
// platform keeps the Windows wording, as do hosts that do not say.
enum class HostWording : std::uint8_t { windows, linux_desktop };

[[nodiscard]] inline HostWording wording_for(std::string_view platform_name) {
    return platform_name == "linux" ? HostWording::linux_desktop : HostWording::windows;
}

}  // namespace torvel
