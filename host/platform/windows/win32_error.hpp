#pragma once

#include <windows.h>

#include "platform/platform_error.hpp"

namespace torvel::windows_platform {

// A failed call as the ports report it: the system's message text for the
// code (without its trailing line break) and the code as an HRESULT, so a
// Win32 error 5 reads "Access is denied. (0x80070005)". Without message text
// the code stands alone.
[[nodiscard]] PlatformError error_from_hresult(HRESULT code);
[[nodiscard]] PlatformError error_from_win32(DWORD code);
// The calling thread's last Win32 error.
[[nodiscard]] PlatformError last_error();

template <typename T = void>
[[nodiscard]] PlatformResult<T> hresult_failure(HRESULT code) {
    return std::unexpected(error_from_hresult(code));
}

template <typename T = void>
[[nodiscard]] PlatformResult<T> last_error_failure() {
    return std::unexpected(last_error());
}

}  // namespace torvel::windows_platform
