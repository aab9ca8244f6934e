// The dev host's boundary as an attacker on this machine or a web page in the
// user's browser meets it: nothing reaches a command or a sim control without
// the run's token and the page's own origin, a refusal gives nothing away, and
// no setting makes the server listen beyond loopback.
#include <arpa/inet.h>
#include <gio/gio.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <libsoup/soup.h>
#include <netinet/in.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "core/bridge.hpp"
#include "core/json_limits.hpp"
#include "devhost/devhost_server.hpp"
#include "platform/sim/sim_window.hpp"
#include "platform/linux/main_loop_glib.hpp"
#include "platform/sim/sim_world.hpp"

namespace torvel::devhost {
namespace {

constexpr const char* kToken = "security-token-0123456789abcdef";

template <typename Done>
bool run_until(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        if (!g_main_context_iteration(nullptr, FALSE)) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct Response {
    guint status = 0;
    std::string body;
    std::string headers;  // every response header, "name: value" per line
};

class DevhostSecurity : public ::testing::Test {
protected:
    void SetUp() override {
        world = sim::make_sim_world();
        platform = sim::make_sim_platform(world);
        bridge = std::make_unique<Bridge>(command_table(), CommandContext{platform, events, "/nonexistent"}, runtime);
        server = std::make_unique<DevhostServer>(*bridge, events, SimControlContext{*world, events});
        auto bound = server->listen(0, kToken);
        ASSERT_TRUE(bound) << bound.error();
        port = *bound;
        session = soup_session_new();
    }

    void TearDown() override {
        for (auto* socket : sockets) g_object_unref(socket);
        g_object_unref(session);
        server.reset();
    }

    [[nodiscard]] std::string origin() const { return "http://127.0.0.1:" + std::to_string(port); }
    [[nodiscard]] std::string cookie() const { return "torvel_devhost_" + std::to_string(port) + "=" + kToken; }

    Response send(const char* method, const std::string& path, const std::map<std::string, std::string>& headers,
                  const std::string& body = "") {
        SoupMessage* message = soup_message_new(method, ("http://127.0.0.1:" + std::to_string(port) + path).c_str());
        for (const auto& [name, value] : headers) {
            soup_message_headers_replace(soup_message_get_request_headers(message), name.c_str(), value.c_str());
        }
        if (!body.empty()) {
            GBytes* bytes = g_bytes_new(body.data(), body.size());
            soup_message_set_request_body_from_bytes(message, "application/json", bytes);
            g_bytes_unref(bytes);
        }
        struct Pending {
            bool done = false;
            GBytes* bytes = nullptr;
        } pending;
        soup_session_send_and_read_async(
            session, message, G_PRIORITY_DEFAULT, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                auto* p = static_cast<Pending*>(data);
                p->bytes = soup_session_send_and_read_finish(SOUP_SESSION(source), result, nullptr);
                p->done = true;
            },
            &pending);
        EXPECT_TRUE(run_until([&] { return pending.done; }));
        Response response;
        response.status = soup_message_get_status(message);
        if (pending.bytes) {
            gsize size = 0;
            const auto* data = static_cast<const char*>(g_bytes_get_data(pending.bytes, &size));
            response.body.assign(data ? data : "", size);
            g_bytes_unref(pending.bytes);
        }
        SoupMessageHeadersIter iter;
        soup_message_headers_iter_init(&iter, soup_message_get_response_headers(message));
        const char* name = nullptr;
        const char* value = nullptr;
        while (soup_message_headers_iter_next(&iter, &name, &value)) {
            response.headers += std::string(name) + ": " + value + "\n";
        }
        g_object_unref(message);
        return response;
    }

    // Opens a bridge socket and sends `text` on it; false when the handshake was refused.
    bool open_socket_and_send(const std::string& path, const char* socket_origin, const char* socket_cookie,
                              const char* text) {
        SoupMessage* message =
            soup_message_new("GET", ("http://127.0.0.1:" + std::to_string(port) + path).c_str());
        if (socket_cookie) {
            soup_message_headers_replace(soup_message_get_request_headers(message), "Cookie", socket_cookie);
        }
        struct Pending {
            bool done = false;
            SoupWebsocketConnection* socket = nullptr;
        } pending;
        soup_session_websocket_connect_async(
            session, message, socket_origin, nullptr, G_PRIORITY_DEFAULT, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                auto* p = static_cast<Pending*>(data);
                p->socket = soup_session_websocket_connect_finish(SOUP_SESSION(source), result, nullptr);
                p->done = true;
            },
            &pending);
        EXPECT_TRUE(run_until([&] { return pending.done; }));
        g_object_unref(message);
        if (!pending.socket) return false;
        sockets.push_back(pending.socket);
        soup_websocket_connection_send_text(pending.socket, text);
        return true;
    }

    // Sends `request` as raw bytes, so that any header (Host included) can be
    // chosen, and gives back the status code and the whole response text.
    std::pair<int, std::string> raw_exchange(const std::string& request) {
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        std::size_t sent = 0;
        std::string response;
        bool closed = false;
        const auto complete = [&] {
            const auto head_end = response.find("\r\n\r\n");
            if (head_end == std::string::npos) return false;
            const auto length_at = response.find("Content-Length: ");
            if (length_at == std::string::npos || length_at > head_end) return true;
            return response.size() >= head_end + 4 + std::stoul(response.substr(length_at + 16));
        };
        (void)run_until([&] {
            if (sent < request.size()) {
                const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_DONTWAIT | MSG_NOSIGNAL);
                if (n > 0) sent += static_cast<std::size_t>(n);
            }
            char buffer[4096];
            const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got > 0) response.append(buffer, static_cast<std::size_t>(got));
            if (got == 0) closed = true;
            return closed || complete();
        });
        ::close(fd);
        const int status = response.size() > 12 ? std::atoi(response.substr(9, 3).c_str()) : 0;
        return {status, response};
    }

    [[nodiscard]] std::string own_host() const { return "127.0.0.1:" + std::to_string(port); }

    // Lets any request that slipped through reach its command.
    void settle() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
        (void)run_until([&] { return std::chrono::steady_clock::now() > until; });
    }

    linux_platform::GlibMainLoop main_loop;
    Runtime runtime{main_loop};
    std::shared_ptr<sim::SimWorld> world;
    Platform platform;
    SocketEvents events{runtime};
    std::unique_ptr<Bridge> bridge;
    std::unique_ptr<DevhostServer> server;
    std::uint16_t port = 0;
    SoupSession* session = nullptr;
    std::vector<SoupWebsocketConnection*> sockets;
};

// A command and a sim control whose effect on the world is easy to see.
constexpr const char* kClickThrough = R"({"id":1,"cmd":"set_click_through","args":{"ignore":true}})";
constexpr const char* kBigMonitor = R"({"window":{"monitor":{"width":3840,"height":2160,"scale":2}}})";

struct Credentials {
    const char* name;
    std::string query;                          // appended to the path
    std::map<std::string, std::string> headers;  // Authorization, Origin, Cookie
};

TEST_F(DevhostSecurity, refused_requests_reach_no_command_and_no_control_and_reveal_no_token) {
    const std::string bearer = std::string("Bearer ") + kToken;
    std::string upper_token = kToken;
    for (char& c : upper_token) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::vector<Credentials> refused = {
        {"no token", "", {}},
        {"wrong token", "?token=security-token-0123456789abcdeX", {}},
        {"token in another case", "?token=" + upper_token, {}},
        {"token with a suffix", std::string("?token=") + kToken + "0", {}},
        {"empty bearer", "", {{"Authorization", "Bearer "}}},
        {"wrong bearer", "", {{"Authorization", "Bearer security-token-0123456789abcdeX"}}},
        {"only the page's cookie", "", {{"Cookie", cookie()}}},
        {"right token, other site", "", {{"Authorization", bearer}, {"Origin", "http://evil.example"}}},
        {"right token, look-alike site", "",
         {{"Authorization", bearer}, {"Origin", "http://127.0.0.1." + std::to_string(port) + ".evil.example"}}},
        {"right token, other port", "", {{"Authorization", bearer}, {"Origin", "http://127.0.0.1:1"}}},
        {"right token, https origin", "", {{"Authorization", bearer}, {"Origin", "https://127.0.0.1:" +
                                                                                 std::to_string(port)}}},
        {"right token, opaque origin", "", {{"Authorization", bearer}, {"Origin", "null"}}},
    };
    const std::string invoke_body = R"({"cmd":"set_click_through","args":{"ignore":true}})";
    const Json untouched = world->window->snapshot();

    for (const auto& credentials : refused) {
        SCOPED_TRACE(credentials.name);
        const Response command = send("POST", "/invoke" + credentials.query, credentials.headers, invoke_body);
        const Response control = send("POST", "/sim/scenario" + credentials.query, credentials.headers, kBigMonitor);
        const Response page = send("GET", "/" + credentials.query,
                                   credentials.headers.contains("Cookie") ? std::map<std::string, std::string>{}
                                                                          : credentials.headers);
        for (const Response* response : {&command, &control, &page}) {
            EXPECT_TRUE(response->status == 401u || response->status == 403u) << response->status;
            EXPECT_EQ(response->body.find(kToken), std::string::npos) << response->body;
            EXPECT_EQ(response->headers.find(kToken), std::string::npos) << response->headers;
        }

        const auto header = credentials.headers.find("Origin");
        const auto cookie_header = credentials.headers.find("Cookie");
        const bool has_token = credentials.headers.contains("Authorization") &&
                               credentials.headers.at("Authorization") == bearer;
        // A browser sends the token on the socket's URL only; the handshake is
        // tried with whatever else this case carries.
        const std::string socket_query = has_token ? std::string("?token=") + kToken : credentials.query;
        EXPECT_FALSE(open_socket_and_send(
            "/bridge" + socket_query, header == credentials.headers.end() ? nullptr : header->second.c_str(),
            cookie_header == credentials.headers.end() ? nullptr : cookie_header->second.c_str(), kClickThrough));
    }
    settle();
    EXPECT_EQ(world->window->snapshot(), untouched);

    // The same requests with the token from the page's own origin do act,
    // so the unchanged world above is the refusal's doing.
    const std::map<std::string, std::string> admitted{{"Authorization", bearer}, {"Origin", origin()}};
    EXPECT_EQ(send("POST", "/invoke", admitted, invoke_body).status, 200u);
    EXPECT_TRUE(world->window->pass_through());
    EXPECT_EQ(send("POST", "/sim/scenario", admitted, kBigMonitor).status, 200u);
    EXPECT_EQ(world->window->snapshot()["monitor"]["width"], 3840);
}

// Every address of this machine that is not loopback.
std::vector<sockaddr_storage> outside_addresses() {
    std::vector<sockaddr_storage> found;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return found;
    for (ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        if (entry->ifa_addr == nullptr) continue;
        const int family = entry->ifa_addr->sa_family;
        if (family != AF_INET && family != AF_INET6) continue;
        if (family == AF_INET &&
            (ntohl(reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr) >> 24) == 127) {
            continue;
        }
        if (family == AF_INET6 && IN6_IS_ADDR_LOOPBACK(&reinterpret_cast<sockaddr_in6*>(entry->ifa_addr)->sin6_addr)) {
            continue;
        }
        sockaddr_storage address{};
        std::memcpy(&address, entry->ifa_addr, family == AF_INET ? sizeof(sockaddr_in) : sizeof(sockaddr_in6));
        found.push_back(address);
    }
    freeifaddrs(list);
    return found;
}

bool accepts_connection(sockaddr_storage address, std::uint16_t port) {
    const int family = address.ss_family;
    socklen_t length = sizeof(sockaddr_in);
    if (family == AF_INET) {
        reinterpret_cast<sockaddr_in*>(&address)->sin_port = htons(port);
    } else {
        reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = htons(port);
        length = sizeof(sockaddr_in6);
    }
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0;
    ::close(fd);
    return connected;
}

TEST_F(DevhostSecurity, listens_on_loopback_only_whatever_the_environment_asks) {
    // Names someone might reach for to widen the bind; none may have an effect.
    const char* widening[] = {"TORVEL_DEVHOST_HOST", "TORVEL_DEVHOST_ADDRESS", "TORVEL_DEVHOST_BIND",
                              "TORVEL_DEVHOST_LISTEN", "HOST", "BIND_ADDRESS"};
    for (const char* name : widening) ::setenv(name, "0.0.0.0", 1);
    DevhostServer widened(*bridge, events, std::nullopt);
    auto bound = widened.listen(0, kToken);
    for (const char* name : widening) ::unsetenv(name);
    ASSERT_TRUE(bound) << bound.error();

    EXPECT_EQ(widened.url(), "http://127.0.0.1:" + std::to_string(*bound) + "/?token=" + kToken);
    for (const std::uint16_t listening : {port, *bound}) {
        SCOPED_TRACE(listening);
        for (const sockaddr_storage& address : outside_addresses()) {
            char text[INET6_ADDRSTRLEN] = {};
            const void* raw = address.ss_family == AF_INET
                                  ? static_cast<const void*>(&reinterpret_cast<const sockaddr_in*>(&address)->sin_addr)
                                  : static_cast<const void*>(&reinterpret_cast<const sockaddr_in6*>(&address)->sin6_addr);
            inet_ntop(address.ss_family, raw, text, sizeof text);
            EXPECT_FALSE(accepts_connection(address, listening)) << "reachable at " << text;
        }
        sockaddr_storage loopback{};
        auto* ipv4 = reinterpret_cast<sockaddr_in*>(&loopback);
        ipv4->sin_family = AF_INET;
        ipv4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_TRUE(accepts_connection(loopback, listening));
    }
}

TEST_F(DevhostSecurity, a_foreign_host_name_is_refused_with_or_without_the_token) {
    const std::string body = R"({"cmd":"set_click_through","args":{"ignore":true}})";
    for (const std::string& host : {"rebound.example:" + std::to_string(port), std::string("127.0.0.1:1"),
                                   "127.0.0.1:" + std::to_string(port) + ".rebound.example"}) {
        SCOPED_TRACE(host);
        for (const bool with_token : {true, false}) {
            const std::string auth = with_token ? std::string("Authorization: Bearer ") + kToken + "\r\n" : "";
            const auto [status, response] = raw_exchange("POST /invoke HTTP/1.1\r\nHost: " + host + "\r\n" + auth +
                                                         "Content-Type: application/json\r\nContent-Length: " +
                                                         std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" +
                                                         body);
            // A Host whose port is not a number fails the HTTP parser (400)
            // before the guard sees it (403): refused either way.
            const bool unparsable_port = host.ends_with(".rebound.example");
            const auto refused = [&](int code) { return code == 403 || (unparsable_port && code == 400); };
            EXPECT_TRUE(refused(status)) << response;
            const auto [page_status, page] = raw_exchange("GET /?token=" + std::string(kToken) + " HTTP/1.1\r\nHost: " +
                                                          host + "\r\nConnection: close\r\n\r\n");
            EXPECT_TRUE(refused(page_status)) << page;
            EXPECT_EQ(page.find("Set-Cookie"), std::string::npos) << page;
        }
    }
    settle();
    EXPECT_FALSE(world->window->pass_through());

    // The same request naming the server's own address acts.
    const auto [status, response] = raw_exchange(
        "POST /invoke HTTP/1.1\r\nHost: " + own_host() + "\r\nAuthorization: Bearer " + kToken +
        "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
        "\r\nConnection: close\r\n\r\n" + body);
    EXPECT_EQ(status, 200) << response;
    EXPECT_TRUE(world->window->pass_through());
}

TEST_F(DevhostSecurity, the_page_cookie_never_holds_the_token_and_the_token_in_a_cookie_opens_nothing) {
    const Response page = send("GET", std::string("/?token=") + kToken, {});
    ASSERT_EQ(page.status, 200u);
    const auto cookie_at = page.headers.find("Set-Cookie: torvel_devhost_" + std::to_string(port) + "=");
    ASSERT_NE(cookie_at, std::string::npos) << page.headers;
    EXPECT_EQ(page.headers.find(kToken), std::string::npos) << page.headers;

    // The cookie it set fetches the page's files; the raw token as a cookie does not.
    const std::string line = page.headers.substr(cookie_at + 12, page.headers.find(';', cookie_at) - cookie_at - 12);
    EXPECT_EQ(send("GET", "/index.html", {{"Cookie", line}}).status, 200u);
    EXPECT_EQ(send("GET", "/index.html", {{"Cookie", cookie()}}).status, 401u);
}

TEST_F(DevhostSecurity, a_request_body_past_the_limit_is_refused_from_its_head) {
    const std::string head = "POST /invoke HTTP/1.1\r\nHost: " + own_host() + "\r\nAuthorization: Bearer " + kToken +
                             "\r\nContent-Type: application/json\r\n";
    // The head announces a body larger than any real request and asks before
    // sending it: the refusal comes without a byte of it.
    const auto [status, response] = raw_exchange(head + "Content-Length: 1000000000\r\nExpect: 100-continue\r\n\r\n");
    EXPECT_EQ(status, 413) << response;
    // A body of unknown length could be just as long.
    const auto [chunked, chunked_response] =
        raw_exchange(head + "Transfer-Encoding: chunked\r\nExpect: 100-continue\r\n\r\n");
    EXPECT_EQ(chunked, 411) << chunked_response;
    // Sent anyway, a body just past the limit reaches no command.
    const std::string body = R"({"cmd":"set_click_through","args":{"ignore":true},"pad":")" +
                             std::string(kRequestSizeLimit, ' ') + "\"}";
    const auto [sent, sent_response] =
        raw_exchange(head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(sent, 413) << sent_response.substr(0, 200);
    settle();
    EXPECT_FALSE(world->window->pass_through());
}

TEST_F(DevhostSecurity, deeply_nested_arguments_get_an_error_and_the_host_keeps_answering) {
    const std::map<std::string, std::string> admitted{{"Authorization", std::string("Bearer ") + kToken}};
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    const Response refused =
        send("POST", "/invoke", admitted, R"({"cmd":"dispatch_workflow_action","args":{"actionId":"x","args":)" + deep + "}}");
    EXPECT_EQ(refused.status, 400u);
    EXPECT_EQ(refused.body, R"({"err":"Request refused: the JSON text nests deeper than 128 levels"})");
    EXPECT_EQ(send("POST", "/invoke", admitted, R"({"cmd":"get_scale_factor"})").status, 200u);
}

}  // namespace
}  // namespace torvel::devhost
