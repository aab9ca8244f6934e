#include "prism/chat_request.hpp"

#include <algorithm>
#include <cctype>

#include "core/command_args.hpp"
#include "core/unicode_text.hpp"

namespace torvel::prism {

namespace {

constexpr const char* kChatOnlyPrompt =
    "You are Prism AI for the TORVEL desktop app. Use concise, actionable responses. You receive selective app "
    "context blocks. Return strict JSON with key: reply (string). Do not include actions.";

constexpr const char* kActionsPrompt =
    "You are Prism AI for the TORVEL desktop app. Use concise, actionable responses. You receive selective app "
    "context blocks. Return strict JSON with keys: reply (string), actions (array, optional). Allowed action types: "
    "start_timer, pause_timer, resume_timer, stop_timer, set_volume, toggle_mute, set_brightness, media_play_pause, "
    "media_next, media_previous. Every action may include: id, label, description, args (object). Never include "
    "unsupported action types.";

using Problem = std::unexpected<std::string>;

Problem wrong_type(const Json& value, std::string_view expected) {
    return Problem("invalid type: " + describe_json_value(value) + ", expected " + std::string(expected));
}

std::expected<const Json*, std::string> member(const Json& object, const char* name) {
    auto found = object.find(name);
    if (found == object.end()) {
        return Problem(std::string("missing field `") + name + "`");
    }
    return &*found;
}

std::expected<std::string, std::string> string_member(const Json& object, const char* name) {
    auto value = member(object, name);
    if (!value) return Problem(value.error());
    if (!(*value)->is_string()) return wrong_type(**value, "a string");
    return (*value)->get<std::string>();
}

// Both element kinds are pairs of required strings.
template <typename Pair>
std::expected<std::vector<Pair>, std::string> pair_list(const Json& object, const char* name, const char* first,
                                                        const char* second, std::string_view record) {
    auto value = member(object, name);
    if (!value) return Problem(value.error());
    if (!(*value)->is_array()) return wrong_type(**value, "a sequence");
    std::vector<Pair> list;
    list.reserve((*value)->size());
    for (const Json& element : **value) {
        if (!element.is_object()) return wrong_type(element, "struct " + std::string(record));
        auto a = string_member(element, first);
        if (!a) return Problem(a.error());
        auto b = string_member(element, second);
        if (!b) return Problem(b.error());
        list.push_back(Pair{std::move(*a), std::move(*b)});
    }
    return list;
}

Json chat_message(const char* role, std::string content) {
    Json message = Json::object();
    message["role"] = role;
    message["content"] = std::move(content);
    return message;
}

bool is_assistant_role(std::string_view role) {
    std::string lowered(trim_unicode(role));
    std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lowered == "assistant";
}

}  // namespace

std::expected<ChatRequest, std::string> decode_chat_request(const Json& value) {
    if (!value.is_object()) return wrong_type(value, "struct PrismChatRequest");
    ChatRequest request;
    auto user_message = string_member(value, "userMessage");
    if (!user_message) return Problem(user_message.error());
    request.user_message = std::move(*user_message);
    auto conversation =
        pair_list<ConversationMessage>(value, "conversation", "role", "content", "PrismConversationMessage");
    if (!conversation) return Problem(conversation.error());
    request.conversation = std::move(*conversation);
    auto blocks = pair_list<ContextBlock>(value, "contextBlocks", "kind", "content", "PrismContextBlock");
    if (!blocks) return Problem(blocks.error());
    request.context_blocks = std::move(*blocks);
    auto allow = member(value, "allowActions");
    if (!allow) return Problem(allow.error());
    if (!(*allow)->is_boolean()) return wrong_type(**allow, "a boolean");
    request.allow_actions = (*allow)->get<bool>();
    return request;
}

const char* system_prompt(bool allow_actions) { return allow_actions ? kActionsPrompt : kChatOnlyPrompt; }

std::expected<Json, std::string> build_chat_body(const ChatRequest& request) {
    std::string user_message = trim_and_cut(request.user_message, kMessageCharLimit);
    if (user_message.empty()) {
        return Problem("userMessage cannot be empty.");
    }

    Json messages = Json::array();
    messages.push_back(chat_message("system", system_prompt(request.allow_actions)));

    std::string context;
    const std::size_t block_count = std::min(request.context_blocks.size(), kContextBlockLimit);
    for (std::size_t i = 0; i < block_count; ++i) {
        const ContextBlock& block = request.context_blocks[i];
        if (i > 0) context += '\n';
        context += trim_and_cut(block.kind, kContextKindCharLimit);
        context += ": ";
        context += trim_and_cut(block.content, kContextContentCharLimit);
    }
    if (!is_blank(context)) {
        messages.push_back(chat_message("user", "TORVEL_CONTEXT\n" + context));
    }

    // Entries that end up empty are skipped but still count toward the limit.
    const std::size_t entry_count = std::min(request.conversation.size(), kConversationEntryLimit);
    for (std::size_t i = 0; i < entry_count; ++i) {
        const ConversationMessage& entry = request.conversation[i];
        std::string content = trim_and_cut(entry.content, kMessageCharLimit);
        if (content.empty()) continue;
        messages.push_back(chat_message(is_assistant_role(entry.role) ? "assistant" : "user", std::move(content)));
    }

    messages.push_back(chat_message("user", std::move(user_message)));

    Json body = Json::object();
    body["model"] = kChatModel;
    body["messages"] = std::move(messages);
    // The service takes a single-precision temperature; 0.2 is written as
    // its shortest form.
    body["temperature"] = 0.2;
    body["max_tokens"] = 320;
    return body;
}

}  // namespace torvel::prism
