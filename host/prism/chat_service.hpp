#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <string>

#include "core/json.hpp"
#include "prism/api_key_store.hpp"
#include "prism/chat_request.hpp"

namespace torvel {
class HttpPort;
}

namespace torvel::prism {

inline constexpr std::chrono::milliseconds kChatRequestTimeout{15000};
inline constexpr std::size_t kErrorBodyCharLimit = 260;

struct ChatDependencies {
    // Resolves the key afresh for this request (stored key first).
    std::function<std::expected<std::string, std::string>()> resolve_key;
    HttpPort* http = nullptr;
    // Where TORVEL_GROQ_BASE_URL is read from.
    EnvironmentLookup environment = read_process_environment;
};

// One assistant turn: resolves the key, builds the chat-completion request,
// sends it and turns the answer into { reply, actions?, usage? }. Every
// failure is the user-facing text.
[[nodiscard]] std::expected<Json, std::string> run_chat(const ChatDependencies& dependencies,
                                                        const ChatRequest& request);

}  // namespace torvel::prism
