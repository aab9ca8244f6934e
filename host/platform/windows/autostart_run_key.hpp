#pragma once

#include <memory>
#include <string>

#include "platform/autostart_port.hpp"

namespace torvel::windows_platform {

// The start-at-log-in entry as a value named `value_name` under the current
// user's Run key, holding the quoted executable path and no arguments. The
// entry is off while Explorer's StartupApproved\Run record for the same name
// says the user switched it off (an odd first byte); enabling switches that
// record back on, so the entry really starts again.
[[nodiscard]] std::shared_ptr<AutostartPort> make_run_key_autostart_port(std::wstring value_name,
                                                                         std::wstring executable);

// The full path of this process's executable.
[[nodiscard]] std::wstring running_executable_path();

// The same for this process: the value "TORVEL" and the running executable.
[[nodiscard]] std::shared_ptr<AutostartPort> make_windows_autostart_port();

// The keys, relative to HKEY_CURRENT_USER.
inline constexpr const wchar_t* kRunKey = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr const wchar_t* kStartupApprovedKey =
    L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\StartupApproved\\Run";

}  // namespace torvel::windows_platform
