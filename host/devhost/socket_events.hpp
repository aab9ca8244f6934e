#pragma once

#include <memory>
#include <string>

#include "core/event_sink.hpp"
#include "core/runtime.hpp"

typedef struct _SoupWebsocketConnection SoupWebsocketConnection;

namespace torvel::devhost {

// Host events for the dev host: every open bridge socket receives
// `{"event", "payload"}`. emit() may be called from any thread; sending
// happens on the main thread, in emission order, and a socket that fails
// or has closed is simply skipped.
class SocketEvents final : public EventSink {
public:
    explicit SocketEvents(Runtime& runtime);
    ~SocketEvents() override;
    SocketEvents(const SocketEvents&) = delete;
    SocketEvents& operator=(const SocketEvents&) = delete;

    void emit(std::string_view name, const Json& payload) override;

    // Main thread only. The sink keeps its own reference until the socket closes.
    void add(SoupWebsocketConnection* connection);

private:
    struct Sockets;
    Runtime& m_runtime;
    std::shared_ptr<Sockets> m_sockets;
};

}  // namespace torvel::devhost
