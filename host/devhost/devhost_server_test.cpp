#include "devhost/devhost_server.hpp"
#include "devhost/request_guard.hpp"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <chrono>
#include <map>
#include <thread>
#include <vector>

#include "core/placement_commands.hpp"
#include "platform/linux/main_loop_glib.hpp"
#include "platform/sim/sim_world.hpp"

namespace torvel::devhost {
namespace {

constexpr const char* kToken = "test-token-0123456789";

// A small table of its own, so the transport is tested apart from the app's commands.
CommandResult echo(CommandContext&, const CommandArgs& args) { return args.raw(); }
CommandResult refuse(CommandContext&, const CommandArgs&) { return std::unexpected(std::string("Refused: on purpose")); }
CommandResult slow_echo(CommandContext&, const CommandArgs& args) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return args.raw();
}
constexpr CommandRow kRows[] = {
    {"echo", CommandThread::main, echo},
    {"refuse", CommandThread::main, refuse},
    {"slow_echo", CommandThread::worker, slow_echo},
    {"get_scale_factor", CommandThread::main, get_scale_factor},
};

// Turns the default main context until `done` holds or five seconds pass.
template <typename Done>
bool run_until(Done done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

struct Response {
    guint status = 0;
    std::string body;
    std::map<std::string, std::string> headers;
    [[nodiscard]] Json json() const { return Json::parse(body, nullptr, false); }
};

class DevhostServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        world = sim::make_sim_world();
        platform = sim::make_sim_platform(world);
        bridge = std::make_unique<Bridge>(kRows, CommandContext{platform, events, "/nonexistent"}, runtime);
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

    [[nodiscard]] std::string url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port) + path;
    }

    Response send(const char* method, const std::string& path, std::map<std::string, std::string> headers = {},
                  const std::string& body = "") {
        SoupMessage* message = soup_message_new(method, url(path).c_str());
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
        while (soup_message_headers_iter_next(&iter, &name, &value)) response.headers[name] = value;
        g_object_unref(message);
        return response;
    }

    // Opens a bridge socket; null when the handshake was refused.
    SoupWebsocketConnection* open_socket(const std::string& path, const char* origin, const char* cookie = nullptr) {
        SoupMessage* message = soup_message_new("GET", url(path).c_str());
        if (cookie) soup_message_headers_replace(soup_message_get_request_headers(message), "Cookie", cookie);
        struct Pending {
            bool done = false;
            SoupWebsocketConnection* socket = nullptr;
        } pending;
        soup_session_websocket_connect_async(
            session, message, origin, nullptr, G_PRIORITY_DEFAULT, nullptr,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                auto* p = static_cast<Pending*>(data);
                p->socket = soup_session_websocket_connect_finish(SOUP_SESSION(source), result, nullptr);
                p->done = true;
            },
            &pending);
        EXPECT_TRUE(run_until([&] { return pending.done; }));
        g_object_unref(message);
        if (pending.socket) {
            sockets.push_back(pending.socket);
            g_signal_connect(pending.socket, "message",
                             G_CALLBACK(+[](SoupWebsocketConnection*, gint, GBytes* bytes, gpointer data) {
                                 gsize size = 0;
                                 const auto* text = static_cast<const char*>(g_bytes_get_data(bytes, &size));
                                 static_cast<std::vector<Json>*>(data)->push_back(
                                     Json::parse(std::string_view(text, size), nullptr, false));
                             }),
                             &received);
        }
        return pending.socket;
    }

    // Runtime first: the bridge and the server post to it, and it is joined last.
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
    std::vector<Json> received;
};

const std::string kBearer = std::string("Bearer ") + kToken;

TEST_F(DevhostServerTest, refuses_requests_without_the_token_or_from_another_origin) {
    const std::string invoke = R"({"cmd":"echo","args":{"a":1}})";
    EXPECT_EQ(send("GET", "/").status, 401u);
    EXPECT_EQ(send("GET", "/?token=wrong-token-0123456789").status, 401u);
    EXPECT_EQ(send("POST", "/invoke", {}, invoke).status, 401u);
    EXPECT_EQ(send("POST", "/sim/emit", {}, R"({"event":"x"})").status, 401u);
    EXPECT_EQ(send("POST", "/invoke", {{"Authorization", kBearer}, {"Origin", "http://evil.example"}}, invoke).status,
              403u);
    EXPECT_EQ(send("POST", "/invoke", {{"Origin", "http://127.0.0.1:1"}}, invoke).status, 403u);
    // The page's cookie opens its files, never the commands.
    const std::string set_cookie = RequestGuard(kToken, port).session_cookie();
    const std::string cookie = set_cookie.substr(0, set_cookie.find(';'));
    EXPECT_EQ(send("GET", "/", {{"Cookie", cookie}}).status, 200u);
    // The token itself is no cookie.
    EXPECT_EQ(send("GET", "/", {{"Cookie", "torvel_devhost_" + std::to_string(port) + "=" + kToken}}).status, 401u);
    EXPECT_EQ(send("POST", "/invoke", {{"Cookie", cookie}}, invoke).status, 401u);
    EXPECT_EQ(open_socket("/bridge", nullptr, cookie.c_str()), nullptr);
    EXPECT_EQ(open_socket("/bridge/deeper", nullptr, cookie.c_str()), nullptr);

    EXPECT_EQ(open_socket("/bridge", nullptr), nullptr);
    EXPECT_EQ(open_socket(std::string("/bridge?token=") + kToken, "http://evil.example"), nullptr);
    EXPECT_TRUE(received.empty());
}

TEST_F(DevhostServerTest, serves_the_page_under_the_content_security_policy) {
    const auto page = send("GET", std::string("/?token=") + kToken);
    ASSERT_EQ(page.status, 200u);
    EXPECT_EQ(page.headers.at("Content-Security-Policy"),
              "default-src 'self'; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; script-src 'self'; "
              "connect-src 'self';");
    EXPECT_NE(page.headers.at("Content-Type").find("text/html"), std::string::npos);
    EXPECT_NE(page.body.find("<html"), std::string::npos);
    EXPECT_NE(page.headers.at("Set-Cookie").find("HttpOnly"), std::string::npos);
    EXPECT_EQ(send("GET", "/no-such-file.js", {{"Authorization", kBearer}}).status, 404u);
}

TEST_F(DevhostServerTest, invoke_answers_ok_or_err_for_main_and_worker_commands) {
    const std::map<std::string, std::string> auth{{"Authorization", kBearer},
                                                  {"Origin", "http://127.0.0.1:" + std::to_string(port)}};
    struct Case {
        const char* request;
        guint status;
        const char* answer;
    };
    const Case cases[] = {
        {R"({"cmd":"echo","args":{"level":42}})", 200, R"({"ok":{"level":42}})"},
        {R"({"cmd":"echo"})", 200, R"({"ok":{}})"},
        {R"({"cmd":"slow_echo","args":{"n":[1,2]}})", 200, R"({"ok":{"n":[1,2]}})"},
        {R"({"cmd":"refuse","args":{}})", 200, R"({"err":"Refused: on purpose"})"},
        {R"({"cmd":"nope","args":{}})", 200, R"({"err":"Command nope not found"})"},
        {R"({"args":{}})", 400, R"({"err":"Request has no command name `cmd`"})"},
        {R"(not json)", 400, R"({"err":"Request is not a JSON object"})"},
    };
    for (const auto& c : cases) {
        const auto response = send("POST", "/invoke", auth, c.request);
        EXPECT_EQ(response.status, c.status) << c.request;
        EXPECT_EQ(response.json(), Json::parse(c.answer)) << c.request;
    }
    EXPECT_EQ(send("GET", "/invoke", auth).status, 405u);
}

TEST_F(DevhostServerTest, socket_carries_replies_by_id_and_events_to_every_page) {
    auto* first = open_socket(std::string("/bridge?token=") + kToken, nullptr);
    auto* second = open_socket("/bridge?token=" + std::string(kToken),
                               ("http://127.0.0.1:" + std::to_string(port)).c_str());
    ASSERT_TRUE(first && second);

    // The worker answer arrives after the main one although it was sent first.
    soup_websocket_connection_send_text(first, R"({"id":7,"cmd":"slow_echo","args":{"x":"slow"}})");
    soup_websocket_connection_send_text(first, R"({"id":"b","cmd":"echo","args":{"x":"fast"}})");
    soup_websocket_connection_send_text(first, R"({"id":9,"cmd":"nope"})");
    soup_websocket_connection_send_text(first, R"({"id":10})");
    ASSERT_TRUE(run_until([&] { return received.size() >= 4; }));
    EXPECT_EQ(received[0], Json::parse(R"({"id":"b","ok":{"x":"fast"}})"));
    EXPECT_EQ(received[1], Json::parse(R"({"id":9,"err":"Command nope not found"})"));
    EXPECT_EQ(received[2], Json::parse(R"({"id":10,"err":"Request has no command name `cmd`"})"));
    EXPECT_EQ(received[3], Json::parse(R"({"id":7,"ok":{"x":"slow"}})"));

    // An event pushed through the sim control reaches both pages, in order.
    received.clear();
    const std::map<std::string, std::string> auth{{"Authorization", kBearer}};
    EXPECT_EQ(send("POST", "/sim/emit", auth, R"({"event":"notification-changed"})").json(), Json::parse(R"({"ok":null})"));
    EXPECT_EQ(send("POST", "/sim/emit", auth, R"({"event":"workflow-action","payload":{"id":"a"}})").status, 200u);
    ASSERT_TRUE(run_until([&] { return received.size() >= 4; }));
    const Json changed = Json::parse(R"({"event":"notification-changed","payload":null})");
    const Json action = Json::parse(R"({"event":"workflow-action","payload":{"id":"a"}})");
    EXPECT_EQ(std::count(received.begin(), received.end(), changed), 2);
    EXPECT_EQ(std::count(received.begin(), received.end(), action), 2);
    EXPECT_LT(std::find(received.begin(), received.end(), changed) - received.begin(),
              std::find(received.begin(), received.end(), action) - received.begin());
}

TEST_F(DevhostServerTest, sim_controls_change_the_running_world) {
    const std::map<std::string, std::string> auth{{"Authorization", kBearer}};
    const auto applied = send("POST", "/sim/scenario", auth, R"({"window":{"monitor":{"width":2560,"height":1440,"scale":1.5}}})");
    EXPECT_EQ(applied.json(), Json::parse(R"({"ok":null})"));
    const auto window = send("POST", "/sim/window", auth);
    EXPECT_EQ(window.json()["ok"]["monitor"], Json::parse(R"({"width":2560,"height":1440,"scale":1.5})"));

    // A scripted fault fails the port step behind a command until it is cleared.
    const auto scripted = send("POST", "/sim/scenario", auth,
                               R"({"faults":{"window.primary_monitor":{"code":2147500037,"message":"Unspecified error"}}})");
    EXPECT_EQ(scripted.status, 200u);
    const std::string scale = R"({"cmd":"get_scale_factor"})";
    EXPECT_TRUE(send("POST", "/invoke", auth, scale).json().contains("err"));
    EXPECT_EQ(send("POST", "/sim/clear-faults", auth, "{}").status, 200u);
    EXPECT_EQ(send("POST", "/invoke", auth, scale).json(), Json::parse(R"({"ok":1.5})"));

    EXPECT_EQ(send("POST", "/sim/scenario", auth, "[1]").status, 400u);
    EXPECT_EQ(send("POST", "/sim/emit", auth, R"({"payload":1})").status, 400u);
    EXPECT_EQ(send("POST", "/sim/nothing", auth, "{}").status, 404u);
}

}  // namespace
}  // namespace torvel::devhost
