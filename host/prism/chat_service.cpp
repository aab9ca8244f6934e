/*
 * Carries one user turn to the service and back. run_chat first settles what can fail locally, in
 * a fixed order: key, body, HTTP client, URL, header check; only then does it post. The answer
 * passes through status, body, envelope and content in turn, and the first step that fails ends
 * the call with its text.
 */
#include "prism/chat_service.hpp"

#include <algorithm>

#include "platform/http_port.hpp"
#include "prism/api_key_store.hpp"
#include "prism/chat_endpoint.hpp"
#include "prism/chat_response.hpp"
#include "core/unicode_text.hpp"

namespace torvel::prism {

namespace {

using Failure = std::unexpected<std::string>;

constexpr const char* kCallFailed = "Failed to call Groq API: ";

// Header values may not carry control characters (a line break would start a
// header of its own), so such a key is refused before anything is sent.
bool fits_in_header(std::string_view value) {
    // Taken as unsigned char so that bytes from 0x80 up are not negative, which would put them
    // below 0x20 and refuse them where char is signed. Tab is allowed.
    return std::none_of(value.begin(), value.end(), [](unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; });
}

// The key and the header built from it are overwritten when the request is
// over, whichever way it ends.
class KeyWiper {
public:
    explicit KeyWiper(std::string& text) : m_text(text) {}
    ~KeyWiper() { wipe_secret(m_text); }
    KeyWiper(const KeyWiper&) = delete;
    KeyWiper& operator=(const KeyWiper&) = delete;

private:
    std::string& m_text;
};

}  // namespace

std::expected<Json, std::string> run_chat(const ChatDependencies& dependencies, const ChatRequest& request) {
    auto key = dependencies.resolve_key ? dependencies.resolve_key() : Failure(std::string(kApiKeyMissing));
    if (!key) return Failure(key.error());
    // Declared after `key`, so it is destroyed first and still has the string to overwrite on each
    // return below.
    const KeyWiper key_wiper(*key);

    auto body = build_chat_body(request);
    if (!body) return Failure(body.error());

    if (dependencies.http == nullptr || !dependencies.http->prepare_client()) {
        return Failure("failed to build HTTP client");
    }

    std::optional<std::string> base_url;
    if (dependencies.environment) base_url = dependencies.environment(kBaseUrlVariable);
    auto url = chat_completions_url(base_url ? std::optional<std::string_view>(*base_url) : std::nullopt);
    if (!url) return Failure(kCallFailed + url.error());
    if (!fits_in_header(*key)) {
        return Failure(std::string(kCallFailed) + "the API key contains characters that cannot be sent in a header");
    }

    HttpRequest http_request;
    http_request.url = std::move(*url);
    http_request.headers = {{"Authorization", "Bearer " + *key}, {"Content-Type", "application/json"}};
    // Refers to the string inside the vector: adding a header after this point could reallocate
    // and leave the reference dangling.
    const KeyWiper header_wiper(http_request.headers.front().value);
    http_request.body = body->dump();
    http_request.total_timeout = kChatRequestTimeout;

    auto response = dependencies.http->post(http_request);
    if (!response) return Failure(kCallFailed + response.error().describe());

    // A 3xx status that reaches this point counts as an error too. A body that broke off gives an
    // empty text here, so the status is still reported; on success the same break is an error of
    // its own.
    if (response->status < 200 || response->status > 299) {
        const std::string text = response->body ? repair_utf8(*response->body) : std::string();
        return Failure("Groq API error (" + std::to_string(response->status) +
                       "): " + std::string(first_chars(text, kErrorBodyCharLimit)));
    }
    if (!response->body) {
        return Failure("Invalid Groq response payload: " + response->body.error().describe());
    }
    auto reply = parse_service_reply(*response->body);
    if (!reply) return Failure("Invalid Groq response payload: " + reply.error());

    ModelAnswer answer = interpret_model_content(reply->content, request.allow_actions);
    answer.reply = std::string(trim_unicode(answer.reply));
    // Only blank or missing content is still empty here: a blank `reply` member was already
    // replaced by the whole content.
    if (answer.reply.empty()) return Failure("Model returned an empty reply.");
    return chat_response_json(answer, reply->usage);
}

}  // namespace torvel::prism
