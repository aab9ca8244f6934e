/*
 * Exercises query_active_window() against a real X server: a second client connection writes the
 * window properties a manager and an application would set, and the function under test reads them
 * back over its own connection. Every change made through FakeDesktop ends with a round trip, so
 * it is in force before the next query. The tests share the root window's active-window property
 * and the reader's process-wide connection, so each one starts by naming its own window active and
 * the destructor resets the property.
 */
#include "platform/linux/x11_active_window.hpp"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/placement.hpp"
#include "platform/linux/window_gtk_port.hpp"

namespace torvel::linux_platform {
namespace {

// Plays the window manager on a private X display: creates a window, sets the
// EWMH properties a manager and a client would, and names it active.
class FakeDesktop {
public:
    // A failed xcb_connect still yields a connection object, in an error state, so the failure
    // shows only through connected(); m_root then stays 0 and the other methods must not be used.
    // The root is the first screen's, which has to be the default screen the reader picks.
    FakeDesktop() {
        m_connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(m_connection) != 0) return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }

    [[nodiscard]] bool connected() const { return xcb_connection_has_error(m_connection) == 0; }
    ~FakeDesktop() {
        if (!connected()) {
            xcb_disconnect(m_connection);
            return;
        }
        // The root window outlives this client, so without the reset it would go on naming a
        // destroyed window and the next test's reader could fail on it.
        set_active(XCB_WINDOW_NONE);
        for (auto window : m_windows) xcb_destroy_window(m_connection, window);
        // xcb_disconnect does not flush, so the queued requests are pushed through here first.
        sync();
        xcb_disconnect(m_connection);
    }

    // Creates the atom when the server does not know it yet, at the cost of one round trip per
    // call; XCB_ATOM_NONE means the request failed.
    xcb_atom_t atom(const char* name) {
        auto cookie = xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
        auto* reply = xcb_intern_atom_reply(m_connection, cookie, nullptr);
        if (reply == nullptr) return XCB_ATOM_NONE;
        const xcb_atom_t value = reply->atom;
        std::free(reply);
        return value;
    }

    xcb_window_t create(std::uint16_t width, std::uint16_t height) {
        const xcb_window_t window = xcb_generate_id(m_connection);
        // Override-redirect keeps a window manager, should one run on the display, from framing,
        // moving or resizing the window, so the reader sees exactly the geometry requested here.
        const std::uint32_t override_redirect = 1;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 0, 0, width, height, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                          &override_redirect);
        xcb_map_window(m_connection, window);
        m_windows.push_back(window);
        sync();
        return window;
    }

    void resize(xcb_window_t window, std::uint32_t width, std::uint32_t height) {
        // The values must follow the order of the mask bits, lowest first: width, then height.
        const std::uint32_t size[] = {width, height};
        xcb_configure_window(m_connection, window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        sync();
    }

    // The count is in 32-bit items, not bytes: four frame extents are sent as 4. An empty list
    // leaves the property present with no items, which the reader treats like a missing one.
    void set_cardinals(xcb_window_t window, const char* name, xcb_atom_t type, std::vector<std::uint32_t> values) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, atom(name), type, 32,
                            static_cast<std::uint32_t>(values.size()), values.data());
        sync();
    }

    void set_atoms(xcb_window_t window, const char* name, const std::vector<const char*>& names) {
        std::vector<std::uint32_t> values;
        for (const char* value : names) values.push_back(atom(value));
        set_cardinals(window, name, XCB_ATOM_ATOM, values);
    }

    // Format 8 counts bytes, and the length comes from size(), so NUL bytes inside the text reach
    // the server.
    void set_text(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, const std::string& text) {
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, window, name, type, 8,
                            static_cast<std::uint32_t>(text.size()), text.data());
        sync();
    }

    void clear(xcb_window_t window, const char* name) {
        xcb_delete_property(m_connection, window, atom(name));
        sync();
    }

    void destroy(xcb_window_t window) {
        xcb_destroy_window(m_connection, window);
        // Forgetting the window keeps the destructor from destroying it a second time.
        std::erase(m_windows, window);
        sync();
    }

    // XCB_WINDOW_NONE is stored as a value of 0 rather than by deleting the property; the reader
    // reports both as no active window.
    void set_active(xcb_window_t window) { set_cardinals(m_root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW, {window}); }

private:
    void sync() {
        // Requests are only buffered until something flushes them. Waiting for any reply does so,
        // and since the server handles one client's requests in order, the earlier ones have taken
        // effect once it arrives.
        std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    std::vector<xcb_window_t> m_windows;
};

// DISPLAY alone is also set in an ordinary desktop session, where these tests would overwrite the
// root window's properties; the second variable makes running them an explicit choice.
bool have_display() {
    return std::getenv("TORVEL_SERVICES") != nullptr && std::getenv("DISPLAY") != nullptr;
}

TEST(X11ActiveWindow, reads_the_active_windows_identity_and_outer_size) {
    if (!have_display()) GTEST_SKIP() << "needs tests/services/run.sh (a private X display)";
    FakeDesktop desktop;
    ASSERT_TRUE(desktop.connected()) << "cannot reach the X display";
    const auto window = desktop.create(1278, 690);
    desktop.set_text(window, desktop.atom("_NET_WM_NAME"), desktop.atom("UTF8_STRING"), "Café — Player ✓");
    // The length of 8 is explicit because a plain literal would end at the first NUL and lose the
    // class part: 3 + 1 + 3 + 1 bytes.
    desktop.set_text(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, std::string("mpv\0Mpv\0", 8));
    desktop.set_cardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL, {4242});
    // A frame of 1 px on three sides and a 29 px title bar, drawn by the manager.
    desktop.set_cardinals(window, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL, {1, 1, 29, 1});
    desktop.set_active(window);

    auto active = query_active_window();
    ASSERT_TRUE(active.has_value()) << active.error().describe();
    ASSERT_TRUE(active->has_value());
    const X11ActiveWindow& info = **active;
    EXPECT_EQ(info.id, window);
    EXPECT_EQ(info.title, "Café — Player ✓");
    EXPECT_EQ(info.instance_name, "mpv");
    EXPECT_EQ(info.class_name, "Mpv");
    EXPECT_EQ(info.pid, 4242u);
    // Outer size is client plus frame: 1278 + 1 + 1 = 1280 wide and 690 + 29 + 1 = 720 high.
    EXPECT_EQ(info.width, 1280u);
    EXPECT_EQ(info.height, 720u);
    EXPECT_EQ(info.type, X11WindowType::normal);

    // Having no active window must come back as a successful, empty result, not as an error.
    desktop.set_active(XCB_WINDOW_NONE);
    auto none = query_active_window();
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->has_value()) << "no active window";
}

TEST(X11ActiveWindow, full_screen_test_over_real_window_properties) {
    if (!have_display()) GTEST_SKIP() << "needs tests/services/run.sh (a private X display)";
    const MonitorInfo primary{1920, 1080, 1.0};
    struct Case {
        const char* what;
        std::uint32_t width;
        std::uint32_t height;
        std::vector<const char*> states;
        std::vector<const char*> types;
        bool no_decorations;
        bool expected;
    };
    // The last two rows pin the size limit on a 1920x1080 monitor: 90 % is 1728x972 and still
    // counts, while 1727 does not, even with the full-screen state set.
    const std::vector<Case> cases = {
        {"borderless video covering the monitor", 1920, 1080, {}, {}, true, true},
        {"full-screen state", 1920, 1080, {"_NET_WM_STATE_FULLSCREEN"}, {}, false, true},
        {"decorated window as large as the monitor", 1920, 1080, {}, {}, false, false},
        {"maximised, drawing its own title bar",
         1920, 1080, {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}, {}, true, false},
        {"the desktop", 1920, 1080, {}, {"_NET_WM_WINDOW_TYPE_DESKTOP"}, true, false},
        {"a dock", 1920, 1080, {}, {"_NET_WM_WINDOW_TYPE_DOCK"}, true, false},
        {"exactly 90 %", 1728, 972, {"_NET_WM_STATE_FULLSCREEN"}, {}, false, true},
        {"one pixel short", 1727, 972, {"_NET_WM_STATE_FULLSCREEN"}, {}, false, false},
    };
    FakeDesktop desktop;
    ASSERT_TRUE(desktop.connected()) << "cannot reach the X display";
    const auto window = desktop.create(100, 100);
    desktop.set_active(window);
    // One window serves all cases, so every pass sets or clears each property; anything left alone
    // would carry over from the previous row.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        desktop.resize(window, c.width, c.height);
        desktop.set_atoms(window, "_NET_WM_STATE", c.states);
        if (c.types.empty()) {
            desktop.clear(window, "_NET_WM_WINDOW_TYPE");
        } else {
            desktop.set_atoms(window, "_NET_WM_WINDOW_TYPE", c.types);
        }
        if (c.no_decorations) {
            // Flags of 2 mark the decorations field as meaningful, and the 0 in third place asks
            // for none. This property uses its own name as its type, and the reader asks for that
            // type.
            desktop.set_cardinals(window, "_MOTIF_WM_HINTS", desktop.atom("_MOTIF_WM_HINTS"), {2, 0, 0, 0, 0});
        } else {
            desktop.clear(window, "_MOTIF_WM_HINTS");
        }
        auto active = query_active_window();
        ASSERT_TRUE(active.has_value() && active->has_value());
        EXPECT_EQ(covers_monitor_without_caption(foreground_from_x11(**active), primary), c.expected);
    }
}

// The connection is kept from one call to the next: a window that closed while
// still named active fails that one read, and the next read, of another window,
// answers as if nothing had happened.
TEST(X11ActiveWindow, a_closed_active_window_fails_one_read_and_the_next_succeeds) {
    if (!have_display()) GTEST_SKIP() << "needs tests/services/run.sh (a private X display)";
    FakeDesktop desktop;
    ASSERT_TRUE(desktop.connected()) << "cannot reach the X display";
    const auto gone = desktop.create(300, 200);
    desktop.set_active(gone);
    // This successful read also makes sure the kept connection is open before the window
    // disappears.
    ASSERT_TRUE(query_active_window().has_value());
    // The root property still names the dead window, so the geometry request gets no reply and the
    // query fails instead of reporting no active window.
    desktop.destroy(gone);
    EXPECT_FALSE(query_active_window().has_value()) << "the active window no longer exists";

    for (int round = 0; round < 3; ++round) {
        // Heights of 400, 401 and 402 show that each round reads the new window and not values
        // kept from an earlier one.
        const auto window = desktop.create(640, static_cast<std::uint16_t>(400 + round));
        desktop.set_text(window, desktop.atom("_NET_WM_NAME"), desktop.atom("UTF8_STRING"), "next");
        desktop.set_active(window);
        auto active = query_active_window();
        ASSERT_TRUE(active.has_value()) << active.error().describe();
        ASSERT_TRUE(active->has_value());
        EXPECT_EQ((*active)->id, window);
        EXPECT_EQ((*active)->height, 400u + round);
        EXPECT_EQ((*active)->title, "next");
        desktop.destroy(window);
    }
}

}  // namespace
}  // namespace torvel::linux_platform
