#include "devhost/bridge_socket.hpp"

#include <libsoup/soup.h>

#include "core/json_limits.hpp"
#include "devhost/wire.hpp"

namespace torvel::devhost {

namespace {

// Settings carry the user's logo as a data URL, so the library's default
// frame limit (128 KiB) is too small; a larger frame closes the connection
// as soon as its header announces the size.

void send_if_open(SoupWebsocketConnection* connection, const std::string& text) {
    if (soup_websocket_connection_get_state(connection) == SOUP_WEBSOCKET_STATE_OPEN) {
        soup_websocket_connection_send_text(connection, text.c_str());
    }
}

void on_message(SoupWebsocketConnection* connection, gint type, GBytes* message, gpointer data) {
    if (type != SOUP_WEBSOCKET_DATA_TEXT) {
        send_if_open(connection, socket_reply(nullptr, std::unexpected(std::string("Request is not a JSON object"))));
        return;
    }
    gsize size = 0;
    const auto* bytes = static_cast<const char*>(g_bytes_get_data(message, &size));
    auto request = parse_command_request(std::string_view(bytes ? bytes : "", size));
    if (!request) {
        send_if_open(connection, socket_reply(request.error().id, std::unexpected(request.error().error)));
        return;
    }
    auto& bridge = *static_cast<Bridge*>(data);
    g_object_ref(connection);
    bridge.invoke(std::move(request->cmd), std::move(request->args),
                  [connection, id = std::move(request->id)](CommandResult result) {
                      send_if_open(connection, socket_reply(id, result));
                      g_object_unref(connection);
                  });
}

}  // namespace

void serve_bridge_socket(SoupWebsocketConnection* connection, Bridge& bridge) {
    soup_websocket_connection_set_max_incoming_payload_size(connection, kRequestSizeLimit);
    g_signal_connect(connection, "message", G_CALLBACK(on_message), &bridge);
}

}  // namespace torvel::devhost
