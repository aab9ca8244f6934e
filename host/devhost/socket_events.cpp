#include "devhost/socket_events.hpp"

#include <libsoup/soup.h>

#include <algorithm>
#include <vector>

#include "devhost/wire.hpp"

namespace torvel::devhost {

// Shared with the work posted to the main loop, so an event still queued when
// the sink goes away finds an empty list rather than a dangling one.
struct SocketEvents::Sockets {
    std::vector<SoupWebsocketConnection*> open;

    void broadcast(const std::string& text) {
        for (SoupWebsocketConnection* connection : open) {
            if (soup_websocket_connection_get_state(connection) == SOUP_WEBSOCKET_STATE_OPEN) {
                soup_websocket_connection_send_text(connection, text.c_str());
            }
        }
    }

    void forget(SoupWebsocketConnection* connection) {
        auto found = std::find(open.begin(), open.end(), connection);
        if (found != open.end()) {
            open.erase(found);
            // Dropped after the "closed" emission finishes, not inside it.
            g_idle_add(
                +[](gpointer object) -> gboolean {
                    g_object_unref(object);
                    return G_SOURCE_REMOVE;
                },
                connection);
        }
    }

    void forget_all() {
        for (SoupWebsocketConnection* connection : open) {
            g_signal_handlers_disconnect_by_data(connection, this);
            g_object_unref(connection);
        }
        open.clear();
    }
};

SocketEvents::SocketEvents(Runtime& runtime) : m_runtime(runtime), m_sockets(std::make_shared<Sockets>()) {}

SocketEvents::~SocketEvents() { m_sockets->forget_all(); }

void SocketEvents::emit(std::string_view name, const Json& payload) {
    // Encode on the caller's thread: the payload may refer to the caller's data.
    m_runtime.post_to_main([sockets = m_sockets, text = event_message(name, payload)] { sockets->broadcast(text); });
}

void SocketEvents::add(SoupWebsocketConnection* connection) {
    m_sockets->open.push_back(static_cast<SoupWebsocketConnection*>(g_object_ref(connection)));
    g_signal_connect(connection, "closed",
                     G_CALLBACK(+[](SoupWebsocketConnection* closed, gpointer data) {
                         static_cast<Sockets*>(data)->forget(closed);
                     }),
                     m_sockets.get());
}

}  // namespace torvel::devhost
