/*
 * Checks the Windows foreground port against a real window that the test opens itself. The first
 * test compares the port's raw answer with the window it just created, then passes the same port
 * to get_foreground_app to see the shortened title and the executable name. The second test asks
 * for the image path of a process that does not exist and expects an error result.
 */
#include "platform/windows/foreground_win32.hpp"

#include <gtest/gtest.h>

#include "platform/windows/wide_text.hpp"
#include "platform/windows/windows_test_support.hpp"
#include "system/foreground_service.hpp"

namespace torvel::windows_platform {
namespace {

using windows_testing::TestWindow;

class Win32ForegroundTest : public ::testing::Test {
protected:
    // A skip here keeps the test body from running, so under Wine without desktop services nothing
    // is asserted.
    void SetUp() override {
        if (windows_testing::running_under_wine() && !windows_testing::desktop_services_running()) {
            GTEST_SKIP() << "needs the virtual display of tests/windows/run.sh";
        }
    }
    std::shared_ptr<ForegroundPort> m_port = make_windows_foreground_port();
};

TEST_F(Win32ForegroundTest, names_the_focused_window_and_the_executable_behind_it) {
    // 150 musical notes (outside the 16-bit range) and 150 letters: the
    // command keeps the first 140 characters, not 140 UTF-16 units.
    std::wstring title;
    // With a 16-bit wchar_t each note takes a surrogate pair, so the full title is 300 + 150 = 450
    // UTF-16 units.
    for (int i = 0; i < 150; ++i) title += L"\U0001F3B5";
    title += std::wstring(150, L'x');
    TestWindow window(L"TorvelForegroundTest", WS_OVERLAPPEDWINDOW, 400, 300, title);
    ASSERT_NE(window.handle(), nullptr);

    const auto foreground = m_port->foreground_window();
    ASSERT_TRUE(foreground.has_value());
    // The port itself hands over the whole title; only the service call below shortens it.
    EXPECT_EQ(foreground->title, utf8_from_wide(title));
    EXPECT_EQ(foreground->process_id, GetCurrentProcessId());
    EXPECT_EQ(foreground->application_id, "");

    const system::ForegroundApp app = system::get_foreground_app(m_port.get());
    EXPECT_TRUE(app.available);
    std::string expected_title;
    // One note is four bytes in UTF-8, so the expected title is 560 bytes long and holds none of
    // the letters.
    for (int i = 0; i < 140; ++i) expected_title += "\xf0\x9f\x8e\xb5";
    EXPECT_EQ(app.title, expected_title);
    EXPECT_EQ(app.process_name, "windows_tests.exe");
}

TEST_F(Win32ForegroundTest, a_process_that_cannot_be_opened_is_an_error) {
    // Process ids are multiples of four; this one names no process.
    auto path = m_port->process_image_path(0xFFFFFFF1u);
    ASSERT_FALSE(path);
    EXPECT_NE(path.error().code, 0u);
}

}  // namespace
}  // namespace torvel::windows_platform
