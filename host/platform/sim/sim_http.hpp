#pragma once

#include <chrono>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "platform/http_port.hpp"
#include "platform/sim/sim_faults.hpp"

namespace torvel::sim {

// One scripted answer of the simulated web service.
struct SimHttpReply {
    int status = 200;
    std::string body;
    // Time before the response head arrives. A delay as long as the request's
    // time-out fails the call with a time-out once that time has passed.
    std::chrono::milliseconds delay{0};
    // The body breaks off after the head arrived.
    std::optional<PlatformError> body_error;
};

// A scripted HTTP client. Replies are answered in the order queued; with the
// queue empty, a chat-completion request gets a short chat reply quoting the
// user's last message, so the dev host can chat without any script.
// Steps: "http.client" (creating the shared client), "http.post".
class SimHttp : public HttpPort {
public:
    static constexpr std::uint32_t kTimedOutCode = 28;
    static constexpr std::size_t kRecordedRequests = 32;

    explicit SimHttp(SimFaults& faults);

    void queue_reply(SimHttpReply reply);
    // A chat-completion response whose first choice carries `content`.
    void queue_chat_content(std::string content, std::optional<Json> usage = std::nullopt);
    void clear_replies();

    // The most recent requests, oldest first (at most kRecordedRequests).
    [[nodiscard]] std::vector<HttpRequest> requests() const;

    // Scenario section, documented in docs/sim-scenario.md:
    // {"chat_replies": [{"content": "...", "usage": {...}}, {"status": 429, "body": "..."},
    //                   {"delay_ms": 20000}, ...]}
    // replaces the queued replies.
    void load(const Json& section);

    [[nodiscard]] PlatformResult<void> prepare_client() override;
    [[nodiscard]] PlatformResult<HttpResponse> post(const HttpRequest& request) override;

    [[nodiscard]] static std::string chat_completion_body(std::string_view content, const std::optional<Json>& usage);

private:
    [[nodiscard]] SimHttpReply next_reply(const HttpRequest& request);

    SimFaults& m_faults;
    mutable std::mutex m_mutex;
    std::deque<SimHttpReply> m_replies;
    std::deque<HttpRequest> m_requests;
};

}  // namespace torvel::sim
