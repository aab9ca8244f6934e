/*
 * Tests the X11 foreground port against a real X server, with a helper window that plays both the
 * application and the window manager. The helper writes the title, process id and active window
 * properties and waits for the server after each, because the port reads them separately. The test
 * then checks what the foreground service makes of them.
 */
#include "platform/linux/foreground_x11.hpp"

#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/linux/system_services_test_support.hpp"
#include "system/foreground_service.hpp"

namespace torvel::linux_platform {
namespace {

// A window on the private X display named active the way a window manager
// would, with a title and the process id of this test.
class ActiveTestWindow {
public:
    ActiveTestWindow() {
        m_connection = xcb_connect(nullptr, nullptr);
        // Even a failed connection is an object that must be released, so the destructor
        // disconnects it in either case; m_ready stays false and guards the rest.
        if (xcb_connection_has_error(m_connection) != 0) return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        m_window = xcb_generate_id(m_connection);
        // Override-redirect keeps a window manager, should one run, from taking charge of the
        // window.
        const std::uint32_t override_redirect = 1;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, m_root, 0, 0, 640, 480, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                          &override_redirect);
        xcb_map_window(m_connection, m_window);
        m_ready = true;
    }
    ~ActiveTestWindow() {
        if (m_ready) {
            // The root window's property would outlive the window it names, so it is cleared
            // before the window is destroyed.
            set_active(XCB_WINDOW_NONE);
            xcb_destroy_window(m_connection, m_window);
            sync();
        }
        xcb_disconnect(m_connection);
    }
    ActiveTestWindow(const ActiveTestWindow&) = delete;
    ActiveTestWindow& operator=(const ActiveTestWindow&) = delete;

    [[nodiscard]] bool ready() const { return m_ready; }

    // The length is in bytes, not characters: the 360-character title used below takes 390 bytes,
    // as each of its 30 "Ü" needs two in UTF-8.
    void set_title(const std::string& title) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_NAME"), atom("UTF8_STRING"),
                            8, static_cast<std::uint32_t>(title.size()), title.data());
        sync();
    }
    void set_pid(std::uint32_t pid) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32,
                            1, &pid);
        sync();
    }
    void set_active(xcb_window_t window) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW,
                            32, 1, &window);
        sync();
    }
    [[nodiscard]] xcb_window_t window() const { return m_window; }

private:
    xcb_atom_t atom(const char* name) {
        // The 0 has the server create the atom if it does not exist yet, which matters when no
        // window manager has registered these names.
        auto cookie = xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_connection, cookie, nullptr);
        const xcb_atom_t value = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return value;
    }
    // Asks for something that needs a reply. The server handles a connection's requests in order,
    // so once the reply is here the earlier property changes have taken effect.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    xcb_window_t m_window = 0;
    bool m_ready = false;
};

TEST(X11Foreground, reads_the_active_windows_title_and_executable) {
    if (!system_testing::services_running() || std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs the private X display of tests/services/run.sh";
    }
    ActiveTestWindow desktop;
    ASSERT_TRUE(desktop.ready()) << "the X display cannot be reached";
    std::string title;
    for (int i = 0; i < 30; ++i) title += "Überschrift ";  // 360 characters
    desktop.set_title(title);
    desktop.set_pid(static_cast<std::uint32_t>(getpid()));
    desktop.set_active(desktop.window());

    auto port = make_linux_foreground_port();
    const auto app = system::get_foreground_app(port.get());
    EXPECT_TRUE(app.available);
    // The service cuts titles at 140 characters: 11 times 12 is 132, plus 8. Counting bytes would
    // end the text sooner, as each "Ü" takes two.
    std::string first_140;  // eleven words of twelve characters, then eight more
    for (int i = 0; i < 11; ++i) first_140 += "Überschrift ";
    first_140 += "Überschr";
    EXPECT_EQ(app.title, first_140);
    EXPECT_EQ(app.process_name, "linux_tests");

    // A process that is gone cannot be read: its name stays empty.
    desktop.set_pid(0x7FFFFFF0u);
    // The same port is asked again, so this also shows that a changed process id is picked up. The
    // window still counts as available because its title does not depend on the process.
    const auto gone = system::get_foreground_app(port.get());
    EXPECT_TRUE(gone.available);
    EXPECT_EQ(gone.process_name, "");

    desktop.set_active(XCB_WINDOW_NONE);
    EXPECT_FALSE(system::get_foreground_app(port.get()).available);
}

}  // namespace
}  // namespace torvel::linux_platform
