/*
 * Plays the server side of one HTTP exchange per connection over real sockets, with the platform
 * differences kept in the helpers at the top. The constructor binds, listens and starts an
 * acceptor thread, which hands accepted connections to worker threads; a worker parses the
 * request, asks the handler for a reply, records the request and sends the answer. One mutex
 * guards the stop flag, the recorded requests and the growing worker list. The destructor raises
 * the flag, wakes stalled workers and closes the listener, then joins the acceptor before the
 * workers.
 */
#pragma once

// A small HTTP/1.1 server on 127.0.0.1 standing in for the chat-completions
// service in tests. Each connection is served on its own thread; the test's
// handler sees the parsed request and scripts the answer (status, body and an
// optional stall before the response head). It serves the Linux port tests
// and, cross-built, the Windows ones through Winsock.

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace torvel::testing {

#ifdef _WIN32
using FakeSocket = SOCKET;
inline constexpr FakeSocket kNoSocket = INVALID_SOCKET;
inline void close_socket(FakeSocket socket) { ::closesocket(socket); }
inline FakeSocket accept_client(FakeSocket listener) { return ::accept(listener, nullptr, nullptr); }
inline constexpr int kShutBoth = SD_BOTH;
inline constexpr int kSendFlags = 0;
// Winsock must be started once per process before the first socket.
struct WinsockStarted {
    WinsockStarted() {
        WSADATA data;
        ::WSAStartup(MAKEWORD(2, 2), &data);
    }
};
inline void start_sockets() { static WinsockStarted started; }
#else
using FakeSocket = int;
inline constexpr FakeSocket kNoSocket = -1;
inline void close_socket(FakeSocket socket) { ::close(socket); }
// Close-on-exec keeps a child process started by a test from inheriting the connection and holding
// it open.
inline FakeSocket accept_client(FakeSocket listener) { return ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC); }
inline constexpr int kShutBoth = SHUT_RDWR;
// A send to a client that has hung up then fails with an error, where SIGPIPE would otherwise end
// the test process.
inline constexpr int kSendFlags = MSG_NOSIGNAL;
inline void start_sockets() {}
#endif

struct FakeRequest {
    std::string method;
    std::string path;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;
};

struct FakeReply {
    int status = 200;
    std::string body;
    // Counted from the handler's return to the first byte of the answer; zero sends at once, even
    // while the server is stopping.
    std::chrono::milliseconds stall{0};
    // More header lines, each ending in CRLF.
    std::string extra_headers;
};

class FakeChatServer {
public:
    using Handler = std::function<FakeReply(const FakeRequest&)>;

    explicit FakeChatServer(Handler handler) : m_handler(std::move(handler)) {
        start_sockets();
#ifdef _WIN32
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
#else
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
#endif
        if (m_listener == kNoSocket) throw std::runtime_error("socket failed");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port, so servers running side by side don't collide;
        // getsockname reads the choice back below.
        address.sin_port = 0;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(m_listener, 16) != 0) {
            close_socket(m_listener);
            throw std::runtime_error("bind or listen failed");
        }
        socklen_t length = sizeof address;
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // Started last, once the listener and port are set. A client may connect as soon as the
        // constructor returns, since the backlog holds it until accept.
        m_acceptor = std::thread([this] { accept_loop(); });
    }

    ~FakeChatServer() {
        {
            // Taking the mutex keeps a worker from finding the flag clear and then missing the
            // notification as it goes to sleep.
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
        ::shutdown(m_listener, kShutBoth);
        close_socket(m_listener);
        // Once the acceptor has ended nothing adds to m_workers, so the loop below needs no lock.
        // Holding one there would deadlock with a worker that still has to record its request.
        m_acceptor.join();
        for (std::thread& worker : m_workers) worker.join();
    }

    FakeChatServer(const FakeChatServer&) = delete;
    FakeChatServer& operator=(const FakeChatServer&) = delete;

    [[nodiscard]] std::string base_url() const { return "http://127.0.0.1:" + std::to_string(m_port); }
    [[nodiscard]] int port() const { return m_port; }

    [[nodiscard]] std::vector<FakeRequest> requests() const {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void accept_loop() {
        while (true) {
            const FakeSocket client = accept_client(m_listener);
            if (client == kNoSocket) return;
            std::lock_guard lock(m_mutex);
            // A connection accepted just as the destructor sets the flag is dropped before a
            // worker exists for it.
            if (m_stopping) {
                close_socket(client);
                return;
            }
            m_workers.emplace_back([this, client] { serve(client); });
        }
    }

    static bool read_request(FakeSocket client, FakeRequest& request) {
        std::string data;
        char buffer[4096];
        std::size_t head_end = std::string::npos;
        // TCP may split the head anywhere, so the search covers all bytes so far and finds a blank
        // line cut across two reads.
        while ((head_end = data.find("\r\n\r\n")) == std::string::npos) {
            const auto got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return false;
            data.append(buffer, static_cast<std::size_t>(got));
        }
        const std::string head = data.substr(0, head_end);
        std::size_t line_end = head.find("\r\n");
        const std::string request_line = head.substr(0, line_end);
        // For "POST /v1/chat HTTP/1.1" the spaces are at 4 and 13, so the path is the 8 characters
        // from 5.
        const std::size_t first_space = request_line.find(' ');
        const std::size_t second_space = request_line.find(' ', first_space + 1);
        request.method = request_line.substr(0, first_space);
        request.path = request_line.substr(first_space + 1, second_space - first_space - 1);
        while (line_end != std::string::npos && line_end < head.size()) {
            const std::size_t start = line_end + 2;
            // The head was cut before its closing blank line, so the last header has no CRLF after
            // it: find gives npos, the rest is taken and the loop ends.
            line_end = head.find("\r\n", start);
            const std::string line = head.substr(start, line_end == std::string::npos ? std::string::npos : line_end - start);
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos) continue;
            std::string name = line.substr(0, colon);
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            std::string value = line.substr(colon + 1);
            value.erase(0, value.find_first_not_of(' '));
            request.headers[name] = value;
        }
        const std::size_t body_length =
            request.headers.count("content-length") ? std::stoul(request.headers["content-length"]) : 0;
        // Bytes that came with the head already belong to the body. With a Content-Length of 100
        // and 30 such bytes, the loop below waits for the other 70.
        request.body = data.substr(head_end + 4);
        while (request.body.size() < body_length) {
            const auto got = ::recv(client, buffer, sizeof buffer, 0);
            if (got <= 0) return false;
            request.body.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }

    void serve(FakeSocket client) {
        FakeRequest request;
        if (read_request(client, request)) {
            // Runs without the mutex, so handlers of parallel connections can overlap and state
            // they share needs its own lock.
            FakeReply reply = m_handler(request);
            {
                std::unique_lock lock(m_mutex);
                // Recorded before the answer goes out, so a client that has its response will find
                // the request in requests().
                m_requests.push_back(request);
                // The wait gives up the mutex while it sleeps, so other connections are served
                // during a stall.
                m_wake.wait_for(lock, reply.stall, [this] { return m_stopping; });
                if (m_stopping && reply.stall.count() > 0) {
                    close_socket(client);
                    return;
                }
            }
            const std::string response = "HTTP/1.1 " + std::to_string(reply.status) +
                                         " Scripted\r\nContent-Type: application/json\r\nContent-Length: " +
                                         std::to_string(reply.body.size()) + "\r\nConnection: close\r\n" +
                                         reply.extra_headers + "\r\n" + reply.body;
            std::size_t sent = 0;
            while (sent < response.size()) {
                const auto wrote = ::send(client, response.data() + sent, static_cast<int>(response.size() - sent), kSendFlags);
                if (wrote <= 0) break;
                sent += static_cast<std::size_t>(wrote);
            }
        }
        close_socket(client);
    }

    Handler m_handler;
    FakeSocket m_listener = kNoSocket;
    int m_port = 0;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::vector<FakeRequest> m_requests;
    std::thread m_acceptor;
    std::vector<std::thread> m_workers;
};

}  // namespace torvel::testing
