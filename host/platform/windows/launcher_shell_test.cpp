/*
 * Runs the launcher port against the real shell: a system program and a missing one through
 * open_uri, an id containing a quote through the explorer.exe route, and an unknown id through the
 * AppsFolder. Results are judged as shell codes, by shell_opened or by comparison with
 * kShellFileNotFound.
 */
#include "platform/windows/launcher_shell.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include "platform/windows/wide_text.hpp"

namespace torvel::windows_platform {
namespace {

std::string system_program(const wchar_t* name) {
    wchar_t folder[MAX_PATH];
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    return utf8_from_wide(std::wstring(folder, length) + L"\\" + name);
}

TEST(ShellLauncher, answers_the_shell_result_code_for_what_it_opens) {
    auto launcher = make_windows_launcher_port();
    EXPECT_TRUE(launcher->allow_set_foreground());

    // A program that exits at once stands in for the browser.
    EXPECT_TRUE(shell_opened(launcher->open_uri(system_program(L"hostname.exe"))));
    EXPECT_EQ(launcher->open_uri(system_program(L"no-such-program-torvel.exe")), kShellFileNotFound);
}

TEST(ShellLauncher, an_application_id_that_would_break_out_of_its_quotes_is_not_passed_on) {
    auto launcher = make_windows_launcher_port();
    // The quote makes the launcher answer before it reaches ShellExecuteW, so explorer.exe is not
    // started here.
    EXPECT_EQ(launcher->open_app_through_shell("App\" /select,C:\\Windows"), kShellFileNotFound);
}

TEST(ShellLauncher, an_unknown_application_id_is_refused_by_the_apps_folder) {
    auto launcher = make_windows_launcher_port();
    EXPECT_FALSE(shell_opened(launcher->open_app("Torvel.NoSuchApplication_0000000000000!App")));
}

}  // namespace
}  // namespace torvel::windows_platform
