#pragma once

#include <windows.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Shared by the Windows port tests. They run on Windows itself or under Wine
// (tests/windows/run.sh); where Wine does not implement a call, a test checks
// the failure path the services report instead.

namespace torvel::windows_testing {

// Wine's ntdll exports its own version call; Windows' does not.
[[nodiscard]] inline bool running_under_wine() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// tests/windows/run.sh starts a private PulseAudio (Wine's audio) and a
// virtual X display (Wine's windows and monitors) and says so here.
[[nodiscard]] inline bool desktop_services_running() { return std::getenv("TORVEL_WINE_SERVICES") != nullptr; }

// A fresh folder under the temporary folder, removed with the object.
class TemporaryFolder {
public:
    TemporaryFolder() {
        wchar_t base[MAX_PATH + 1];
        GetTempPathW(MAX_PATH + 1, base);
        m_path = std::filesystem::path(base) /
                 ("torvel-test-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(s_counter++));
        std::filesystem::create_directories(m_path);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    [[nodiscard]] const std::filesystem::path& path() const { return m_path; }

private:
    static inline int s_counter = 0;
    std::filesystem::path m_path;
};

// A top-level window of the test's own, brought to the foreground. Its class
// may be named (to pose as the desktop's), its style and size chosen.
class TestWindow {
public:
    TestWindow(const wchar_t* class_name, DWORD style, int width, int height, const std::wstring& title = L"TORVEL test")
        : m_class_name(class_name) {
        WNDCLASSW window_class{};
        window_class.lpfnWndProc = DefWindowProcW;
        window_class.hInstance = GetModuleHandleW(nullptr);
        window_class.lpszClassName = class_name;
        RegisterClassW(&window_class);
        m_window = CreateWindowExW(0, class_name, title.c_str(), style, 0, 0, width, height, nullptr, nullptr,
                                   GetModuleHandleW(nullptr), nullptr);
        if (m_window == nullptr) return;
        ShowWindow(m_window, SW_SHOW);
        SetForegroundWindow(m_window);
        pump_messages();
    }
    TestWindow(const TestWindow&) = delete;
    TestWindow& operator=(const TestWindow&) = delete;
    ~TestWindow() {
        if (m_window != nullptr) DestroyWindow(m_window);
        pump_messages();
        UnregisterClassW(m_class_name.c_str(), GetModuleHandleW(nullptr));
    }

    [[nodiscard]] HWND handle() const { return m_window; }

    static void pump_messages() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    }

private:
    std::wstring m_class_name;
    HWND m_window = nullptr;
};

}  // namespace torvel::windows_testing
