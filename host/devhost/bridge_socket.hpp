#pragma once

#include "core/bridge.hpp"

typedef struct _SoupWebsocketConnection SoupWebsocketConnection;

namespace torvel::devhost {

// Serves command requests arriving on one bridge socket: each text frame
// `{"id","cmd","args"}` goes through the bridge and is answered on the same
// socket with `{"id","ok"}` or `{"id","err"}`, also when it is malformed.
// Answers for a socket that has closed in the meantime are dropped.
void serve_bridge_socket(SoupWebsocketConnection* connection, Bridge& bridge);

}  // namespace torvel::devhost
