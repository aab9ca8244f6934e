#pragma once

#include <expected>
#include <string>
#include <vector>

#include "core/json.hpp"

namespace torvel::prism {

inline constexpr const char* kChatModel = "openai/gpt-oss-20b";
inline constexpr std::size_t kMessageCharLimit = 800;
inline constexpr std::size_t kConversationEntryLimit = 12;
inline constexpr std::size_t kContextBlockLimit = 8;
inline constexpr std::size_t kContextKindCharLimit = 32;
inline constexpr std::size_t kContextContentCharLimit = 400;

struct ConversationMessage {
    std::string role;
    std::string content;
};

struct ContextBlock {
    std::string kind;
    std::string content;
};

// One user turn as the UI sends it; the host keeps no conversation of its own.
struct ChatRequest {
    std::string user_message;
    std::vector<ConversationMessage> conversation;
    std::vector<ContextBlock> context_blocks;
    bool allow_actions = false;
};

// Reads the `request` argument. The error is the decoder's description
// ("missing field `userMessage`", "invalid type: integer `5`, expected a string").
[[nodiscard]] std::expected<ChatRequest, std::string> decode_chat_request(const Json& value);

[[nodiscard]] const char* system_prompt(bool allow_actions);

// The chat-completion body: model, messages, temperature, max_tokens, in that
// order. Fails with "userMessage cannot be empty." when the trimmed message is
// empty.
[[nodiscard]] std::expected<Json, std::string> build_chat_body(const ChatRequest& request);

}  // namespace torvel::prism
