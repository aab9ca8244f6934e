#include "platform/linux/x11_active_window.hpp"

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvel::linux_platform {

namespace {

// X11 protocol errors and connection failures have no system code of their
// own; these keep them apart in the describe() text.
constexpr std::uint32_t kNoDisplay = 1;
constexpr std::uint32_t kWindowUnreadable = 2;

template <typename T>
struct FreeDeleter {
    void operator()(T* pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter<T>>;

struct ConnectionCloser {
    void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
};

enum Atom : std::size_t {
    kNetActiveWindow,
    kNetWmName,
    kUtf8String,
    kNetWmPid,
    kNetWmWindowType,
    kNetWmWindowTypeDesktop,
    kNetWmWindowTypeDock,
    kNetWmWindowTypeNormal,
    kNetWmState,
    kNetWmStateFullscreen,
    kNetWmStateMaximizedVert,
    kNetWmStateMaximizedHorz,
    kNetFrameExtents,
    kMotifWmHints,
    kAtomCount
};

constexpr std::array<std::string_view, kAtomCount> kAtomNames = {
    "_NET_ACTIVE_WINDOW",          "_NET_WM_NAME",
    "UTF8_STRING",                 "_NET_WM_PID",
    "_NET_WM_WINDOW_TYPE",         "_NET_WM_WINDOW_TYPE_DESKTOP",
    "_NET_WM_WINDOW_TYPE_DOCK",    "_NET_WM_WINDOW_TYPE_NORMAL",
    "_NET_WM_STATE",               "_NET_WM_STATE_FULLSCREEN",
    "_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ",
    "_NET_FRAME_EXTENTS",          "_MOTIF_WM_HINTS",
};

class Session {
public:
    explicit Session(xcb_connection_t* connection, xcb_window_t root) : m_connection(connection), m_root(root) {
        // Ask for every atom first and collect the answers after: one round trip.
        std::array<xcb_intern_atom_cookie_t, kAtomCount> cookies;
        for (std::size_t i = 0; i < kAtomCount; ++i) {
            cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(kAtomNames[i].size()),
                                         kAtomNames[i].data());
        }
        for (std::size_t i = 0; i < kAtomCount; ++i) {
            XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(connection, cookies[i], nullptr));
            m_atoms[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        }
    }

    [[nodiscard]] xcb_atom_t atom(Atom which) const { return m_atoms[which]; }
    [[nodiscard]] xcb_window_t root() const { return m_root; }
    [[nodiscard]] xcb_connection_t* connection() const { return m_connection; }

    // The property's raw value; absent when it is not set or cannot be read.
    [[nodiscard]] std::optional<std::vector<std::uint8_t>> property(xcb_window_t window, xcb_atom_t name,
                                                                    xcb_atom_t type, std::uint8_t* format = nullptr) {
        if (name == XCB_ATOM_NONE) return std::nullopt;
        auto cookie = xcb_get_property(m_connection, 0, window, name, type, 0, 1 << 16);
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(m_connection, cookie, nullptr));
        if (!reply || reply->type == XCB_ATOM_NONE) return std::nullopt;
        const auto* data = static_cast<const std::uint8_t*>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get());
        if (format != nullptr) *format = reply->format;
        return std::vector<std::uint8_t>(data, data + length);
    }

    [[nodiscard]] std::vector<std::uint32_t> cardinals(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        std::uint8_t format = 0;
        auto bytes = property(window, name, type, &format);
        std::vector<std::uint32_t> values;
        if (!bytes || format != 32) return values;
        values.resize(bytes->size() / 4);
        std::copy(bytes->begin(), bytes->begin() + static_cast<std::ptrdiff_t>(values.size() * 4),
                  reinterpret_cast<std::uint8_t*>(values.data()));
        return values;
    }

private:
    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    std::array<xcb_atom_t, kAtomCount> m_atoms{};
};

std::string latin1_to_utf8(const std::vector<std::uint8_t>& bytes) {
    std::string text;
    for (auto byte : bytes) {
        if (byte < 0x80) {
            text += static_cast<char>(byte);
        } else {
            text += static_cast<char>(0xC0 | (byte >> 6));
            text += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return text;
}

std::string read_title(Session& session, xcb_window_t window) {
    if (auto name = session.property(window, session.atom(kNetWmName), session.atom(kUtf8String))) {
        return std::string(name->begin(), name->end());
    }
    if (auto name = session.property(window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING)) return latin1_to_utf8(*name);
    return {};
}

void read_class(Session& session, xcb_window_t window, X11ActiveWindow& info) {
    auto value = session.property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
    if (!value) return;
    // Two NUL-terminated strings: the instance, then the class.
    std::string both(value->begin(), value->end());
    const auto split = both.find('\0');
    info.instance_name = both.substr(0, split);
    if (split != std::string::npos) {
        auto rest = both.substr(split + 1);
        info.class_name = rest.substr(0, rest.find('\0'));
    }
}

X11WindowType read_type(Session& session, xcb_window_t window) {
    const auto types = session.cardinals(window, session.atom(kNetWmWindowType), XCB_ATOM_ATOM);
    // The first type the window manager knows wins; a window without one is normal.
    for (auto type : types) {
        if (type == session.atom(kNetWmWindowTypeDesktop)) return X11WindowType::desktop;
        if (type == session.atom(kNetWmWindowTypeDock)) return X11WindowType::dock;
        if (type == session.atom(kNetWmWindowTypeNormal)) return X11WindowType::normal;
    }
    return types.empty() ? X11WindowType::normal : X11WindowType::other;
}

void read_state(Session& session, xcb_window_t window, X11ActiveWindow& info) {
    bool vertical = false;
    bool horizontal = false;
    for (auto state : session.cardinals(window, session.atom(kNetWmState), XCB_ATOM_ATOM)) {
        if (state == session.atom(kNetWmStateFullscreen)) info.fullscreen = true;
        if (state == session.atom(kNetWmStateMaximizedVert)) vertical = true;
        if (state == session.atom(kNetWmStateMaximizedHorz)) horizontal = true;
    }
    info.maximized = vertical && horizontal;
    // Motif hints: flags, functions, decorations, input mode, status. Bit 1 of
    // the flags says the decorations field is meaningful; 0 there means none.
    const auto hints = session.cardinals(window, session.atom(kMotifWmHints), session.atom(kMotifWmHints));
    if (hints.size() >= 3 && (hints[0] & 2u) != 0 && hints[2] == 0) info.decorations_off = true;
}

PlatformResult<void> read_geometry(Session& session, xcb_window_t window, X11ActiveWindow& info) {
    auto geometry_cookie = xcb_get_geometry(session.connection(), window);
    auto translate_cookie = xcb_translate_coordinates(session.connection(), window, session.root(), 0, 0);
    XcbReply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(session.connection(), geometry_cookie, nullptr));
    XcbReply<xcb_translate_coordinates_reply_t> origin(
        xcb_translate_coordinates_reply(session.connection(), translate_cookie, nullptr));
    if (!geometry || !origin) return platform_failure(kWindowUnreadable, "the active window cannot be read");

    // The frame a reparenting window manager draws is outside the client
    // window; _NET_FRAME_EXTENTS is left, right, top, bottom.
    std::uint32_t left = 0, right = 0, top = 0, bottom = 0;
    const auto extents = session.cardinals(window, session.atom(kNetFrameExtents), XCB_ATOM_CARDINAL);
    if (extents.size() >= 4) {
        left = extents[0];
        right = extents[1];
        top = extents[2];
        bottom = extents[3];
    }
    info.x = origin->dst_x - static_cast<std::int32_t>(left);
    info.y = origin->dst_y - static_cast<std::int32_t>(top);
    info.width = geometry->width + left + right;
    info.height = geometry->height + top + bottom;
    return {};
}

// One connection, opened on first use and kept: the pill asks once a second
// whether the focused window is full screen, and connecting anew each time
// cost a connection set-up and every atom's round trip, in this process and
// in the X server. Calls from different threads take turns.
class SharedConnection {
public:
    PlatformResult<std::optional<X11ActiveWindow>> query() {
        std::scoped_lock lock(m_mutex);
        const char* display = std::getenv("DISPLAY");
        const std::string wanted = display != nullptr ? display : "";
        if (m_connection && (xcb_connection_has_error(m_connection.get()) != 0 || wanted != m_display)) {
            // The server went away, the stream broke, or another display is
            // asked for; connect again.
            m_session.reset();
            m_connection.reset();
        }
        if (!m_connection) {
            if (auto opened = open(wanted); !opened) return std::unexpected(opened.error());
        }
        auto result = read_active(*m_session);
        // Nothing here asks for events, but errors of requests whose replies
        // were read without an error slot (a window closed between two reads)
        // are queued as events; drop them so the queue never grows.
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection.get())) std::free(event);
        return result;
    }

private:
    PlatformResult<void> open(const std::string& display) {
        int screen_number = 0;
        std::unique_ptr<xcb_connection_t, ConnectionCloser> connection(xcb_connect(nullptr, &screen_number));
        if (!connection || xcb_connection_has_error(connection.get()) != 0) {
            return platform_failure(kNoDisplay, "cannot connect to the X display");
        }
        auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection.get()));
        for (int i = 0; i < screen_number && screens.rem > 0; ++i) xcb_screen_next(&screens);
        if (screens.rem == 0) return platform_failure(kNoDisplay, "the X display has no screen");
        m_session.emplace(connection.get(), screens.data->root);
        m_connection = std::move(connection);
        m_display = display;
        return {};
    }

    static PlatformResult<std::optional<X11ActiveWindow>> read_active(Session& session) {
        const auto active = session.cardinals(session.root(), session.atom(kNetActiveWindow), XCB_ATOM_WINDOW);
        if (active.empty() || active[0] == XCB_WINDOW_NONE) return std::nullopt;

        X11ActiveWindow info;
        info.id = active[0];
        if (auto geometry = read_geometry(session, info.id, info); !geometry) return std::unexpected(geometry.error());
        info.title = read_title(session, info.id);
        read_class(session, info.id, info);
        if (auto pid = session.cardinals(info.id, session.atom(kNetWmPid), XCB_ATOM_CARDINAL); !pid.empty()) {
            info.pid = pid[0];
        }
        info.type = read_type(session, info.id);
        read_state(session, info.id, info);
        return info;
    }

    std::mutex m_mutex;
    std::unique_ptr<xcb_connection_t, ConnectionCloser> m_connection;
    std::optional<Session> m_session;
    std::string m_display;
};

}  // namespace

PlatformResult<std::optional<X11ActiveWindow>> query_active_window() {
    // Never destroyed: worker threads may still ask while the process exits.
    static auto* shared = new SharedConnection();
    return shared->query();
}

}  // namespace torvel::linux_platform
