/*
 * Tests the window and monitor queries in three stages: the style-to-caption rule on plain
 * numbers, the raw facts read from real windows, and the full-screen decision built on them. For
 * the last stage a small window port forwards the two queries to PlacementService, and each case
 * opens a window that must be in the foreground while the service is asked. The fixture reads the
 * primary monitor first, because the case sizes are computed from it.
 */
#include "platform/windows/fullscreen_win32.hpp"

#include <gtest/gtest.h>

#include "core/placement.hpp"
#include "platform/windows/windows_test_support.hpp"

namespace torvel::windows_platform {
namespace {

using windows_testing::TestWindow;

// The table needs no desktop, so this test also runs where the window tests below are skipped.
TEST(CaptionFromStyle, hides_the_caption_without_both_caption_bits_or_for_a_popup) {
    const std::pair<std::uint64_t, WindowCaption> cases[] = {
        {0, WindowCaption::unknown},
        {WS_OVERLAPPEDWINDOW | WS_VISIBLE, WindowCaption::shown},
        {WS_CAPTION | WS_VISIBLE, WindowCaption::shown},
        {WS_POPUP | WS_VISIBLE, WindowCaption::hidden},
        {WS_POPUP | WS_CAPTION, WindowCaption::hidden},
        {WS_VISIBLE, WindowCaption::hidden},
        // One of the two caption bits alone is no caption.
        {WS_BORDER | WS_VISIBLE, WindowCaption::hidden},
        {WS_DLGFRAME | WS_VISIBLE, WindowCaption::hidden},
    };
    for (const auto& [style, caption] : cases) {
        // Adds the style value to a failure message, since all cases share one assertion.
        SCOPED_TRACE(style);
        EXPECT_EQ(caption_from_style(style), caption);
    }
}

// The full-screen command over these queries, as the Windows window port
// will hand them to it.
class QueriesWindowPort : public WindowPort {
public:
    PlatformResult<std::optional<MonitorInfo>> primary_monitor() override { return read_primary_monitor(); }
    PlatformResult<std::optional<ForegroundWindow>> foreground_window() override { return read_foreground_window(); }
    // The remaining operations only satisfy the interface: they succeed and change nothing.
    PlatformResult<PhysicalSize> outer_size() override { return PhysicalSize{}; }
    PlatformResult<void> set_inner_size(double, double) override { return {}; }
    PlatformResult<void> move_to(double, double) override { return {}; }
    PlatformResult<void> set_pointer_pass_through(bool) override { return {}; }
};

class FullScreenTest : public ::testing::Test {
protected:
    // Leaves m_monitor filled for the test body. The ASSERT macros end the set-up on failure, so
    // the optional is never dereferenced while empty.
    void SetUp() override {
        if (windows_testing::running_under_wine() && !windows_testing::desktop_services_running()) {
            GTEST_SKIP() << "needs the virtual display of tests/windows/run.sh";
        }
        auto monitor = read_primary_monitor();
        ASSERT_TRUE(monitor) << monitor.error().describe();
        ASSERT_TRUE(monitor->has_value());
        m_monitor = **monitor;
    }

    // The window lives only for this call, so each case starts after the previous window is gone.
    // The foreground check matters because the service reads whatever window is in front: if
    // another one were, the result would say nothing about the case.
    bool fullscreen_with(const wchar_t* class_name, DWORD style, int width, int height) {
        TestWindow window(class_name, style, width, height);
        EXPECT_NE(window.handle(), nullptr);
        EXPECT_EQ(GetForegroundWindow(), window.handle());
        return m_placement.is_foreground_fullscreen();
    }

    MonitorInfo m_monitor;
    QueriesWindowPort m_port;
    // Declared after m_port, whose address it takes, so the port is built first and destroyed
    // last.
    PlacementService m_placement{&m_port};
};

// Compares with the system metrics, an independent source for the primary screen's size in pixels.
TEST_F(FullScreenTest, reads_the_primary_monitor_full_area) {
    EXPECT_EQ(m_monitor.width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(m_monitor.height, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GE(m_monitor.scale, 1.0);
}

TEST_F(FullScreenTest, reads_the_foreground_window_size_caption_and_class) {
    TestWindow window(L"TorvelFacts", WS_OVERLAPPEDWINDOW, 640, 480);
    auto facts = read_foreground_window();
    ASSERT_TRUE(facts) << facts.error().describe();
    ASSERT_TRUE(facts->has_value());
    EXPECT_FALSE((*facts)->is_shell);
    // The size passed to TestWindow is expected back as the outer size, frame and title bar
    // included.
    EXPECT_EQ((*facts)->width, 640);
    EXPECT_EQ((*facts)->height, 480);
    EXPECT_EQ((*facts)->caption, WindowCaption::shown);
}

TEST_F(FullScreenTest, a_borderless_window_covering_nine_tenths_of_the_primary_monitor_is_full_screen) {
    const int w = static_cast<int>(m_monitor.width);
    const int h = static_cast<int>(m_monitor.height);
    // Integer arithmetic, rounded down: 1920 x 1080 gives 1728 x 972.
    const int w90 = static_cast<int>(m_monitor.width * 90 / 100);
    const int h90 = static_cast<int>(m_monitor.height * 90 / 100);
    struct Case {
        const char* name;
        const wchar_t* class_name;
        DWORD style;
        int width;
        int height;
        bool fullscreen;
    };
    // Width and height are each reduced by one pixel on their own, so a check that looked at only
    // one side or at the area would be caught. The last three cases cover the whole screen and
    // must still be refused, because of the caption or the shell class.
    const Case cases[] = {
        {"borderless video player", L"TorvelPlayer", WS_POPUP, w, h, true},
        {"exactly 90 percent", L"TorvelPlayer", WS_POPUP, w90, h90, true},
        {"one pixel narrower", L"TorvelPlayer", WS_POPUP, w90 - 1, h90, false},
        {"one pixel lower", L"TorvelPlayer", WS_POPUP, w90, h90 - 1, false},
        {"larger than the monitor", L"TorvelPlayer", WS_POPUP, w + 200, h + 100, true},
        {"with a title bar", L"TorvelPlayer", WS_OVERLAPPEDWINDOW, w, h, false},
        {"the taskbar", L"Shell_TrayWnd", WS_POPUP, w, h, false},
        {"the desktop", L"Progman", WS_POPUP, w, h, false},
    };
    for (const Case& c : cases) {
        // Names the failing row of the table in the output.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fullscreen_with(c.class_name, c.style, c.width, c.height), c.fullscreen);
    }
}

}  // namespace
}  // namespace torvel::windows_platform
