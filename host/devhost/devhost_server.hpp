#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "core/bridge.hpp"
#include "devhost/sim_controls.hpp"
#include "devhost/socket_events.hpp"

namespace torvel::devhost {

// The dev host's HTTP server on 127.0.0.1: the embedded UI at `/`, the
// command bridge over a WebSocket at `/bridge` (events on the same socket),
// `POST /invoke` for scripts and, on the simulated platform, `POST /sim/{name}`.
// Every request needs the run's token and, when a browser sends an Origin,
// the server's own origin. Runs on the main loop of the calling thread.
class DevhostServer {
public:
    // `sim` is empty on the Linux platform: the control endpoints are absent then.
    DevhostServer(Bridge& bridge, SocketEvents& events, std::optional<SimControlContext> sim);
    ~DevhostServer();
    DevhostServer(const DevhostServer&) = delete;
    DevhostServer& operator=(const DevhostServer&) = delete;

    // Binds 127.0.0.1:port (0 picks a free port) and answers the bound port.
    [[nodiscard]] std::expected<std::uint16_t, std::string> listen(std::uint16_t port, std::string token);

    // http://127.0.0.1:PORT/?token=TOKEN, once listening.
    [[nodiscard]] std::string url() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace torvel::devhost
