#include "devhost/devhost_server.hpp"

#include <libsoup/soup.h>

#include <cstring>
#include <fmt/format.h>

#include "core/json_limits.hpp"
#include "core/ui_assets.hpp"
#include "devhost/bridge_socket.hpp"
#include "devhost/request_guard.hpp"
#include "devhost/wire.hpp"

namespace torvel::devhost {

namespace {

constexpr std::string_view kBridgePath = "/bridge";
constexpr std::string_view kInvokePath = "/invoke";
constexpr std::string_view kSimRoot = "/sim";
constexpr std::string_view kSimPrefix = "/sim/";

std::optional<std::string> header(SoupMessageHeaders* headers, const char* name) {
    const char* value = soup_message_headers_get_one(headers, name);
    return value ? std::optional<std::string>(value) : std::nullopt;
}

std::optional<std::string> query_token(SoupServerMessage* message) {
    const char* query = g_uri_get_query(soup_server_message_get_uri(message));
    if (query == nullptr) return std::nullopt;
    GHashTable* parameters = g_uri_parse_params(query, -1, "&", G_URI_PARAMS_NONE, nullptr);
    if (parameters == nullptr) return std::nullopt;
    std::optional<std::string> token;
    if (const auto* value = static_cast<const char*>(g_hash_table_lookup(parameters, "token"))) {
        token = value;
    }
    g_hash_table_unref(parameters);
    return token;
}

void respond_json(SoupServerMessage* message, guint status, const std::string& body) {
    soup_server_message_set_status(message, status, nullptr);
    soup_server_message_set_response(message, "application/json", SOUP_MEMORY_COPY, body.data(), body.size());
}

void respond_error(SoupServerMessage* message, guint status, const std::string& text) {
    respond_json(message, status, http_reply(std::unexpected(text)));
}

bool is_method(SoupServerMessage* message, const char* method) {
    return std::strcmp(soup_server_message_get_method(message), method) == 0;
}

// Whether `path` reaches the handler registered at `root` (the library
// matches handlers by path prefix, segment by segment).
bool is_under(std::string_view path, std::string_view root) {
    return path == root || (path.starts_with(root) && path[root.size()] == '/');
}

// The page's own scripts and styles are fetched without the page's query
// string, so those (and only those) may ride on the session cookie.
bool is_asset_request(std::string_view path) {
    return !is_under(path, kBridgePath) && !is_under(path, kInvokePath) && !is_under(path, kSimRoot);
}

std::string request_body(SoupServerMessage* message) {
    GBytes* bytes = soup_message_body_flatten(soup_server_message_get_request_body(message));
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
    std::string body(data ? data : "", size);
    g_bytes_unref(bytes);
    return body;
}

}  // namespace

struct DevhostServer::State {
    State(Bridge& bridge, SocketEvents& events, std::optional<SimControlContext> sim)
        : bridge(bridge), events(events), sim(std::move(sim)) {}

    Bridge& bridge;
    SocketEvents& events;
    std::optional<SimControlContext> sim;
    SoupServer* server = nullptr;
    std::optional<RequestGuard> guard;
    std::uint16_t port = 0;

    // Every handler starts here; a refused request is answered at once and
    // the handler returns. (The library's early handlers cannot do this: a
    // status they set is overwritten by the handler that runs after them.)
    [[nodiscard]] bool admit(SoupServerMessage* message, const char* path) {
        SoupMessageHeaders* headers = soup_server_message_get_request_headers(message);
        const RequestCredentials credentials{
            .authorization = header(headers, "Authorization"),
            .token_parameter = query_token(message),
            .cookie = header(headers, "Cookie"),
            .origin = header(headers, "Origin"),
            .host = header(headers, "Host"),
        };
        const bool asset = is_asset_request(path) && (is_method(message, SOUP_METHOD_GET) ||
                                                      is_method(message, SOUP_METHOD_HEAD));
        switch (guard->check(credentials, asset ? TokenSource::session_cookie : TokenSource::explicit_only)) {
            case Verdict::allowed:
                return true;
            case Verdict::foreign_host:
                respond_error(message, SOUP_STATUS_FORBIDDEN,
                              "Requests must name this server's own address and port as their Host");
                return false;
            case Verdict::foreign_origin:
                respond_error(message, SOUP_STATUS_FORBIDDEN, "Requests from another origin are refused");
                return false;
            case Verdict::missing_token:
                soup_message_headers_replace(soup_server_message_get_response_headers(message), "WWW-Authenticate",
                                             "Bearer");
                respond_error(message, SOUP_STATUS_UNAUTHORIZED,
                              "This dev host needs its token: open the URL it printed at start, or send "
                              "Authorization: Bearer TOKEN");
                return false;
        }
        return false;
    }

    // Refuses a request whose body would be larger than any real one as soon
    // as its head has arrived: no handler runs for it, its bytes are dropped
    // as they come instead of being kept, and a client that asked whether to
    // send the body (Expect: 100-continue) gets the answer before sending it.
    // A body of unknown length (chunked) is refused the same way; browsers
    // and scripts state the length.
    static void on_request_started(SoupServer*, SoupServerMessage* message, gpointer) {
        g_signal_connect(message, "got-headers", G_CALLBACK(+[](SoupServerMessage* started, gpointer) {
                             SoupMessageHeaders* headers = soup_server_message_get_request_headers(started);
                             const SoupEncoding encoding = soup_message_headers_get_encoding(headers);
                             const bool unknown_length =
                                 encoding == SOUP_ENCODING_CHUNKED || encoding == SOUP_ENCODING_EOF;
                             const bool too_long = encoding == SOUP_ENCODING_CONTENT_LENGTH &&
                                                   soup_message_headers_get_content_length(headers) >
                                                       static_cast<goffset>(kRequestSizeLimit);
                             if (!unknown_length && !too_long) return;
                             soup_message_body_set_accumulate(soup_server_message_get_request_body(started), FALSE);
                             soup_message_headers_replace(soup_server_message_get_response_headers(started),
                                                          "Connection", "close");
                             if (unknown_length) {
                                 respond_error(started, SOUP_STATUS_LENGTH_REQUIRED,
                                               "Request bodies must state their length");
                             } else {
                                 respond_error(started, SOUP_STATUS_REQUEST_ENTITY_TOO_LARGE,
                                               fmt::format("Request bodies are limited to {} bytes",
                                                           kRequestSizeLimit));
                             }
                         }),
                         nullptr);
    }

    // Runs before the WebSocket handshake, which then happens only when no status was set here.
    static void on_socket_request(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*,
                                  gpointer data) {
        (void)static_cast<State*>(data)->admit(message, path);
    }

    static void on_asset(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
        auto& self = *static_cast<State*>(data);
        if (!self.admit(message, path)) return;
        if (!is_method(message, SOUP_METHOD_GET) && !is_method(message, SOUP_METHOD_HEAD)) {
            soup_message_headers_replace(soup_server_message_get_response_headers(message), "Allow", "GET, HEAD");
            respond_error(message, SOUP_STATUS_METHOD_NOT_ALLOWED, "Only GET and HEAD are served here");
            return;
        }
        const std::string_view name(path);
        auto asset = find_ui_asset(name);
        if (!asset) {
            soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
            return;
        }
        SoupMessageHeaders* headers = soup_server_message_get_response_headers(message);
        soup_message_headers_replace(headers, "Content-Security-Policy", std::string(kContentSecurityPolicy).c_str());
        soup_message_headers_replace(headers, "Cache-Control", "no-store");
        if (name == "/" || name == "/index.html") {
            soup_message_headers_replace(headers, "Set-Cookie", self.guard->session_cookie().c_str());
        }
        soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
        const std::string content_type(asset->content_type);
        soup_server_message_set_response(message, content_type.c_str(), SOUP_MEMORY_STATIC,
                                         reinterpret_cast<const char*>(asset->bytes.data()), asset->bytes.size());
    }

    static void on_invoke(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
        auto& self = *static_cast<State*>(data);
        if (!self.admit(message, path)) return;
        if (!is_method(message, SOUP_METHOD_POST)) {
            soup_message_headers_replace(soup_server_message_get_response_headers(message), "Allow", "POST");
            respond_error(message, SOUP_STATUS_METHOD_NOT_ALLOWED, "Commands are sent with POST");
            return;
        }
        auto request = parse_command_request(request_body(message));
        if (!request) {
            respond_error(message, SOUP_STATUS_BAD_REQUEST, request.error().error);
            return;
        }
        // Worker commands answer later: the response waits, paused, until the
        // bridge replies. A client that went away in between is noticed
        // through "finished" and its answer dropped.
        auto* finished = new bool(false);
        g_object_ref(message);
        g_signal_connect_data(
            message, "finished", G_CALLBACK(+[](SoupServerMessage*, gpointer flag) { *static_cast<bool*>(flag) = true; }),
            finished, +[](gpointer flag, GClosure*) { delete static_cast<bool*>(flag); }, GConnectFlags{});
        soup_server_message_pause(message);
        self.bridge.invoke(std::move(request->cmd), std::move(request->args),
                           [message, finished](CommandResult result) {
                               if (!*finished) {
                                   respond_json(message, SOUP_STATUS_OK, http_reply(result));
                                   soup_server_message_unpause(message);
                               }
                               g_object_unref(message);
                           });
    }

    static void on_sim(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data) {
        auto& self = *static_cast<State*>(data);
        if (!self.admit(message, path)) return;
        const std::string_view route(path);
        if (!self.sim) {
            respond_error(message, SOUP_STATUS_NOT_FOUND, "Sim controls exist only on the sim platform");
            return;
        }
        const std::string_view name = route.starts_with(kSimPrefix) ? route.substr(kSimPrefix.size()) : "";
        for (const SimControlRow& row : sim_control_table()) {
            if (row.name != name) continue;
            if (!is_method(message, SOUP_METHOD_POST)) {
                soup_message_headers_replace(soup_server_message_get_response_headers(message), "Allow", "POST");
                respond_error(message, SOUP_STATUS_METHOD_NOT_ALLOWED, "Sim controls are sent with POST");
                return;
            }
            const std::string body = request_body(message);
            if (auto problem = json_limit_problem(body, JsonLimits{.max_bytes = kRequestSizeLimit})) {
                respond_error(message, SOUP_STATUS_BAD_REQUEST, "Request refused: " + *problem);
                return;
            }
            Json document = body.empty() ? Json::object() : Json::parse(body, nullptr, false);
            if (document.is_discarded()) {
                respond_error(message, SOUP_STATUS_BAD_REQUEST, "The body is not JSON");
                return;
            }
            const CommandResult result = row.handler(*self.sim, document);
            respond_json(message, result ? SOUP_STATUS_OK : SOUP_STATUS_BAD_REQUEST, http_reply(result));
            return;
        }
        respond_error(message, SOUP_STATUS_NOT_FOUND, fmt::format("No sim control named \"{}\"", name));
    }

    static void on_socket(SoupServer*, SoupServerMessage*, const char*, SoupWebsocketConnection* connection,
                          gpointer data) {
        auto& self = *static_cast<State*>(data);
        self.events.add(connection);
        serve_bridge_socket(connection, self.bridge);
    }
};

DevhostServer::DevhostServer(Bridge& bridge, SocketEvents& events, std::optional<SimControlContext> sim)
    : m_state(std::make_unique<State>(bridge, events, std::move(sim))) {
    m_state->server = soup_server_new("server-header", "torvel-devhost", nullptr);
    SoupServer* server = m_state->server;
    g_signal_connect(server, "request-started", G_CALLBACK(&State::on_request_started), nullptr);
    soup_server_add_handler(server, nullptr, &State::on_asset, m_state.get(), nullptr);
    soup_server_add_handler(server, std::string(kInvokePath).c_str(), &State::on_invoke, m_state.get(), nullptr);
    soup_server_add_handler(server, std::string(kSimRoot).c_str(), &State::on_sim, m_state.get(), nullptr);
    soup_server_add_handler(server, std::string(kBridgePath).c_str(), &State::on_socket_request, m_state.get(),
                            nullptr);
    soup_server_add_websocket_handler(server, std::string(kBridgePath).c_str(), nullptr, nullptr, &State::on_socket,
                                      m_state.get(), nullptr);
}

DevhostServer::~DevhostServer() {
    soup_server_disconnect(m_state->server);
    g_object_unref(m_state->server);
}

std::expected<std::uint16_t, std::string> DevhostServer::listen(std::uint16_t port, std::string token) {
    if (token.empty()) {
        return std::unexpected(std::string("The dev host needs a non-empty token"));
    }
    GError* error = nullptr;
    // Loopback only: the dev host is for this machine's browser and scripts.
    if (!soup_server_listen_local(m_state->server, port, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
        std::string text = fmt::format("Failed to listen on 127.0.0.1:{}: {}", port, error->message);
        g_error_free(error);
        return std::unexpected(text);
    }
    GSList* uris = soup_server_get_uris(m_state->server);
    m_state->port = uris ? static_cast<std::uint16_t>(g_uri_get_port(static_cast<GUri*>(uris->data))) : port;
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
    m_state->guard.emplace(std::move(token), m_state->port);
    return m_state->port;
}

std::string DevhostServer::url() const {
    return fmt::format("http://127.0.0.1:{}/?token={}", m_state->port, m_state->guard ? m_state->guard->token() : "");
}

}  // namespace torvel::devhost
