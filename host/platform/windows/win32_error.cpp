/*
 * Builds a PlatformError from a Windows code. The three entry points end in error_from_hresult:
 * last_error reads the thread's code, error_from_win32 wraps it as an HRESULT, and there the text
 * is looked up, trimmed and converted to UTF-8.
 */
#include "platform/windows/win32_error.hpp"

#include <string>

#include "platform/windows/wide_text.hpp"

namespace torvel::windows_platform {

namespace {

// The message the system (or `module`, for codes a library defines) has
// for `code`; empty when it has none.
std::wstring system_message(DWORD code, HMODULE module) {
    wchar_t* text = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS |
                        (module != nullptr ? FORMAT_MESSAGE_FROM_HMODULE : FORMAT_MESSAGE_FROM_SYSTEM);
    // With ALLOCATE_BUFFER the function stores a pointer to its own buffer in text, hence the cast
    // and the LocalFree below.
    const DWORD length = FormatMessageW(flags, module, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring message;
    if (length > 0 && text != nullptr) message.assign(text, length);
    if (text != nullptr) LocalFree(text);
    while (!message.empty() && (message.back() == L'\r' || message.back() == L'\n' || message.back() == L' ')) {
        message.pop_back();
    }
    return message;
}

// WinHTTP's codes are described by its own module.
constexpr DWORD kWinHttpFirst = 12000;
constexpr DWORD kWinHttpLast = 12999;

}  // namespace

PlatformError error_from_hresult(HRESULT code) {
    std::wstring message = system_message(static_cast<DWORD>(code), nullptr);
    // A second try with the bare code: 0x80072EE7 holds 12007, which lies in the WinHTTP range.
    if (message.empty() && HRESULT_FACILITY(code) == FACILITY_WIN32) {
        const DWORD win32 = HRESULT_CODE(code);
        HMODULE module = nullptr;
        // GetModuleHandleW does not load the library; if it is absent, module stays null and the
        // system's table is searched.
        if (win32 >= kWinHttpFirst && win32 <= kWinHttpLast) module = GetModuleHandleW(L"winhttp.dll");
        message = system_message(win32, module);
    }
    return PlatformError{static_cast<std::uint32_t>(code), utf8_from_wide(message)};
}

PlatformError error_from_win32(DWORD code) { return error_from_hresult(HRESULT_FROM_WIN32(code)); }

PlatformError last_error() { return error_from_win32(GetLastError()); }

}  // namespace torvel::windows_platform
