#include "platform/windows/launcher_shell.hpp"

#include <windows.h>
#include <shellapi.h>

#include <string>

#include "platform/windows/com_object.hpp"
#include "platform/windows/wide_text.hpp"
#include "platform/windows/win32_error.hpp"

namespace torvel::windows_platform {

namespace {

ShellCode shell_open(const std::wstring& file, const wchar_t* parameters) {
    // The shell may hand the work to COM handlers on this thread.
    join_multithreaded_apartment();
    const HINSTANCE result = ShellExecuteW(nullptr, L"open", file.c_str(), parameters, nullptr, SW_SHOWNORMAL);
    return static_cast<ShellCode>(reinterpret_cast<INT_PTR>(result));
}

std::wstring apps_folder_target(std::string_view app_id) { return L"shell:AppsFolder\\" + wide_from_utf8(app_id); }

class ShellLauncher : public LauncherPort {
public:
    PlatformResult<void> allow_set_foreground() override {
        if (!AllowSetForegroundWindow(ASFW_ANY)) return last_error_failure();
        return {};
    }

    ShellCode open_app(std::string_view app_id) override { return shell_open(apps_folder_target(app_id), nullptr); }

    ShellCode open_app_through_shell(std::string_view app_id) override {
        // The id comes from another application's notification. Quoted, it
        // stays one argument of explorer.exe; an id that would need a quote
        // of its own is no application id.
        if (app_id.find('"') != std::string_view::npos) return kShellFileNotFound;
        const std::wstring parameters = L"\"" + apps_folder_target(app_id) + L"\"";
        return shell_open(L"explorer.exe", parameters.c_str());
    }

    ShellCode open_uri(std::string_view uri) override { return shell_open(wide_from_utf8(uri), nullptr); }
};

}  // namespace

std::shared_ptr<LauncherPort> make_windows_launcher_port() { return std::make_shared<ShellLauncher>(); }

}  // namespace torvel::windows_platform
