#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace torvel::prism {

// A chat completion is a few kilobytes; the service's own limits keep it far
// below this. Larger bodies (and model content) are refused before parsing.
inline constexpr std::size_t kChatResponseSizeLimit = 4 * 1024 * 1024;

inline constexpr std::size_t kActionLimit = 5;

struct ChatUsage {
    std::uint32_t prompt_tokens = 0;
    std::uint32_t completion_tokens = 0;
    std::uint32_t total_tokens = 0;
};

// What the service answered: the first choice's content ("" when absent) and
// the token usage when it was sent.
struct ServiceReply {
    std::string content;
    std::optional<ChatUsage> usage;
};

// Reads a chat-completion response leniently: members it does not know are
// ignored, the ones it uses must have their documented types.
[[nodiscard]] std::expected<ServiceReply, std::string> parse_service_reply(std::string_view body);

struct ProposedAction {
    std::optional<std::string> id;
    std::string type;
    std::optional<std::string> label;
    std::optional<std::string> description;
    std::optional<Json> args;  // always an object when present
};

struct ModelAnswer {
    std::string reply;
    std::vector<ProposedAction> actions;
};

[[nodiscard]] bool is_allowed_action_type(std::string_view type);

// Turns the model's content into a reply and, when actions are allowed, at
// most five actions of the allowed types. Content that is not the expected
// JSON object becomes the reply itself.
[[nodiscard]] ModelAnswer interpret_model_content(std::string_view content, bool allow_actions);

// The command's answer: reply, then actions (only when there are any), then
// usage (only when the service sent it).
[[nodiscard]] Json chat_response_json(const ModelAnswer& answer, const std::optional<ChatUsage>& usage);

}  // namespace torvel::prism
