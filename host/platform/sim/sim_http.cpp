/*
 * Plays a web service from a queue of scripted replies, without a network. post() checks for a
 * fault, then next_reply() records the request and takes the front reply or makes up a chat
 * answer, and post() acts out the delay before building the response. One mutex guards both the
 * replies and the recorded requests, and it is released before any sleep.
 */
#include "platform/sim/sim_http.hpp"

#include <thread>

#include "core/json_limits.hpp"

namespace torvel::sim {

namespace {

// The last user message of a chat-completion body, for the default reply.
std::string last_user_message(const std::string& body) {
    // The limits are checked before parsing. The parse itself doesn't throw: malformed text gives
    // a discarded value, which fails the object test below and ends as an empty string.
    if (json_limit_problem(body, JsonLimits{.max_bytes = kRequestSizeLimit})) return {};
    Json document = Json::parse(body, nullptr, false);
    if (!document.is_object()) return {};
    auto messages = document.find("messages");
    if (messages == document.end() || !messages->is_array()) return {};
    // Searches from the newest message back; a user message whose content isn't a string is passed
    // over for an earlier one.
    for (auto it = messages->rbegin(); it != messages->rend(); ++it) {
        if (it->is_object() && it->value("role", "") == "user" && it->contains("content") &&
            (*it)["content"].is_string()) {
            return (*it)["content"].get<std::string>();
        }
    }
    return {};
}

}  // namespace

SimHttp::SimHttp(SimFaults& faults) : m_faults(faults) {}

std::string SimHttp::chat_completion_body(std::string_view content, const std::optional<Json>& usage) {
    Json message = Json::object();
    message["role"] = "assistant";
    message["content"] = content;
    Json choice = Json::object();
    choice["index"] = 0;
    choice["message"] = std::move(message);
    Json body = Json::object();
    body["choices"] = Json::array({std::move(choice)});
    if (usage) body["usage"] = *usage;
    return body.dump();
}

void SimHttp::queue_reply(SimHttpReply reply) {
    std::lock_guard lock(m_mutex);
    m_replies.push_back(std::move(reply));
}

void SimHttp::queue_chat_content(std::string content, std::optional<Json> usage) {
    queue_reply(SimHttpReply{200, chat_completion_body(content, usage), {}, std::nullopt});
}

void SimHttp::clear_replies() {
    std::lock_guard lock(m_mutex);
    m_replies.clear();
}

std::vector<HttpRequest> SimHttp::requests() const {
    std::lock_guard lock(m_mutex);
    return {m_requests.begin(), m_requests.end()};
}

void SimHttp::load(const Json& section) {
    if (!section.is_object()) return;
    auto replies = section.find("chat_replies");
    if (replies == section.end() || !replies->is_array()) return;
    // Built aside and swapped in at the end, so the lock is held briefly. The early returns above
    // leave the existing queue in place, while an empty array clears it.
    std::deque<SimHttpReply> queued;
    for (const Json& entry : *replies) {
        if (!entry.is_object()) continue;
        SimHttpReply reply;
        reply.status = entry.value("status", 200);
        reply.delay = std::chrono::milliseconds(entry.value("delay_ms", 0));
        // A literal body wins over "content", which gets wrapped as a chat completion; with
        // neither, the body stays empty.
        if (auto body = entry.find("body"); body != entry.end() && body->is_string()) {
            reply.body = body->get<std::string>();
        } else if (auto content = entry.find("content"); content != entry.end() && content->is_string()) {
            std::optional<Json> usage;
            if (auto found = entry.find("usage"); found != entry.end()) usage = *found;
            reply.body = chat_completion_body(content->get<std::string>(), usage);
        }
        queued.push_back(std::move(reply));
    }
    std::lock_guard lock(m_mutex);
    m_replies = std::move(queued);
}

PlatformResult<void> SimHttp::prepare_client() {
    if (auto fault = m_faults.check("http.client")) return std::unexpected(*fault);
    return {};
}

SimHttpReply SimHttp::next_reply(const HttpRequest& request) {
    std::lock_guard lock(m_mutex);
    // Recording and dequeuing share one lock, so recorded requests and replies pair up in the same
    // order. A call stopped by an "http.post" fault never gets here, so it is not recorded and
    // uses up no reply.
    m_requests.push_back(request);
    while (m_requests.size() > kRecordedRequests) m_requests.pop_front();
    if (!m_replies.empty()) {
        SimHttpReply reply = std::move(m_replies.front());
        m_replies.pop_front();
        return reply;
    }
    Json output = Json::object();
    // The message content is itself JSON text: for a last message "hi" it is {"reply":"Sim reply
    // to: hi"}, so a reader parses the body first and then the content.
    output["reply"] = "Sim reply to: " + last_user_message(request.body);
    return SimHttpReply{200, chat_completion_body(output.dump(), std::nullopt), {}, std::nullopt};
}

PlatformResult<HttpResponse> SimHttp::post(const HttpRequest& request) {
    if (auto fault = m_faults.check("http.post")) return std::unexpected(*fault);
    SimHttpReply reply = next_reply(request);
    // A delay equal to the time-out counts as timed out: 500 ms against 500 ms fails after 500 ms.
    // A total_timeout of 0 means no limit. The reply has already left the queue either way.
    if (reply.delay >= request.total_timeout && request.total_timeout.count() > 0) {
        std::this_thread::sleep_for(request.total_timeout);
        return platform_failure(kTimedOutCode, "Operation timed out after " +
                                                   std::to_string(request.total_timeout.count()) +
                                                   " milliseconds with 0 bytes received");
    }
    std::this_thread::sleep_for(reply.delay);
    HttpResponse response;
    response.status = reply.status;
    // A broken body still counts as a successful post, with the error inside response.body, so the
    // caller can read the status. A scripted 429 likewise comes back as a response, not a platform
    // error.
    if (reply.body_error) {
        response.body = std::unexpected(*reply.body_error);
    } else {
        response.body = std::move(reply.body);
    }
    return response;
}

}  // namespace torvel::sim
