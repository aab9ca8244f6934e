#pragma once

#include <functional>
#include <memory>

#include "core/data_folder.hpp"
#include "platform/app_instance_port.hpp"

namespace torvel::linux_platform {

// The application's id: its name on the session bus and its desktop entry's name.
inline constexpr const char* kApplicationId = kDesktopEntryId;

// The single instance through GApplication on the session bus. `quit` ends
// the process's main loop with an exit code.
[[nodiscard]] std::shared_ptr<AppInstancePort> make_gapplication_instance_port(std::function<void(int)> quit);

}  // namespace torvel::linux_platform
