/*
 * Turns the service's raw body into the Json that answers the command, in three steps that
 * run_chat calls in order. parse_service_reply checks the envelope strictly, so a wrong type there
 * is an error. interpret_model_content then reads the first choice's content forgivingly and has
 * no error result: text that does not parse becomes the reply, and unusable actions are dropped.
 * chat_response_json writes what is left, leaving out empty parts.
 */
#include "prism/chat_response.hpp"

#include <array>
#include <limits>

#include "core/command_args.hpp"
#include "core/json_limits.hpp"
#include "core/unicode_text.hpp"

namespace torvel::prism {

namespace {

// Matched exactly, with case: `Start_Timer` is refused. A type added here is let through to the
// caller, and the array size has to grow with it.
constexpr std::array<std::string_view, 10> kAllowedActionTypes = {
    "start_timer", "pause_timer", "resume_timer", "stop_timer",       "set_volume",
    "toggle_mute", "set_brightness", "media_play_pause", "media_next", "media_previous",
};

using Problem = std::unexpected<std::string>;

Problem wrong_type(const Json& value, std::string_view expected) {
    return Problem("invalid type: " + describe_json_value(value) + ", expected " + std::string(expected));
}

// A missing or null count reads as 0. An integer out of range, such as -1 or 4294967296, gives
// "invalid value", while 1.5 or "12" gives "invalid type". The caller must have checked that
// `usage` is an object.
std::expected<std::uint32_t, std::string> token_count(const Json& usage, const char* name) {
    auto found = usage.find(name);
    if (found == usage.end() || found->is_null()) return 0u;
    if (found->is_number_unsigned() && found->get<std::uint64_t>() <= std::numeric_limits<std::uint32_t>::max()) {
        return static_cast<std::uint32_t>(found->get<std::uint64_t>());
    }
    if (found->is_number_integer() || found->is_number_unsigned()) {
        return Problem("invalid value: integer `" + found->dump() + "`, expected u32");
    }
    return wrong_type(*found, "u32");
}

// A text that breaks the limits and one with a syntax error both come back as nullopt, so the
// caller can try something else. The `false` turns exceptions off: a bad text then yields a
// discarded value.
std::optional<Json> parse_json(std::string_view text) {
    if (json_limit_problem(text, JsonLimits{.max_bytes = kChatResponseSizeLimit})) return std::nullopt;
    Json value = Json::parse(text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

// A member of the wrong type counts as absent: `"id":3` gives nullopt, and the action is kept
// without an id.
std::optional<std::string> optional_text(const Json& object, const char* name) {
    auto found = object.find(name);
    if (found == object.end() || !found->is_string()) return std::nullopt;
    return found->get<std::string>();
}

// A model output is an object with a string `reply`; anything else is not one.
bool is_model_output(const Json& value) {
    if (!value.is_object()) return false;
    auto reply = value.find("reply");
    return reply != value.end() && reply->is_string();
}

std::vector<ProposedAction> accepted_actions(const Json& output) {
    std::vector<ProposedAction> accepted;
    auto actions = output.find("actions");
    if (actions == output.end() || !actions->is_array()) return accepted;
    for (const Json& action : *actions) {
        // Counts accepted entries, not entries seen, so refused ones use up no place: with seven
        // allowed and two others, the first five allowed are kept.
        if (accepted.size() == kActionLimit) break;
        // A malformed entry is dropped on its own: invalid actions never cost
        // the user the reply that came with them.
        if (!action.is_object()) continue;
        auto type = optional_text(action, "type");
        if (!type || !is_allowed_action_type(*type)) continue;
        ProposedAction proposed;
        proposed.type = std::move(*type);
        proposed.id = optional_text(action, "id");
        proposed.label = optional_text(action, "label");
        proposed.description = optional_text(action, "description");
        if (auto args = action.find("args"); args != action.end() && args->is_object()) {
            proposed.args = *args;
        }
        accepted.push_back(std::move(proposed));
    }
    return accepted;
}

Json text_or_null(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

}  // namespace

std::expected<ServiceReply, std::string> parse_service_reply(std::string_view body) {
    auto read = read_json_text(body, JsonLimits{.max_bytes = kChatResponseSizeLimit});
    if (!read) return Problem(read.error());
    const Json& document = *read;
    if (!document.is_object()) return wrong_type(document, "struct GroqChatResponse");
    auto choices = document.find("choices");
    if (choices == document.end()) return Problem("missing field `choices`");
    if (!choices->is_array()) return wrong_type(*choices, "a sequence");

    ServiceReply reply;
    // Every choice is checked although only the first one's content is used, so a malformed second
    // choice fails the whole reply. Content that is missing or null leaves "", as does an empty
    // list.
    for (std::size_t i = 0; i < choices->size(); ++i) {
        const Json& choice = (*choices)[i];
        if (!choice.is_object()) return wrong_type(choice, "struct GroqChoice");
        auto message = choice.find("message");
        if (message == choice.end()) return Problem("missing field `message`");
        if (!message->is_object()) return wrong_type(*message, "struct GroqChoiceMessage");
        auto content = message->find("content");
        if (content != message->end() && !content->is_null() && !content->is_string()) {
            return wrong_type(*content, "a string");
        }
        if (i == 0 && content != message->end() && content->is_string()) {
            reply.content = content->get<std::string>();
        }
    }

    if (auto usage = document.find("usage"); usage != document.end() && !usage->is_null()) {
        if (!usage->is_object()) return wrong_type(*usage, "struct GroqUsage");
        ChatUsage counts;
        // Each slot points into `counts`, so the loop fills the struct by name; 12 prompt and 20
        // total tokens with no completion_tokens give 12, 0, 20.
        for (auto [name, slot] : {std::pair{"prompt_tokens", &counts.prompt_tokens},
                                  std::pair{"completion_tokens", &counts.completion_tokens},
                                  std::pair{"total_tokens", &counts.total_tokens}}) {
            auto count = token_count(*usage, name);
            if (!count) return Problem(count.error());
            *slot = *count;
        }
        reply.usage = counts;
    }
    return reply;
}

bool is_allowed_action_type(std::string_view type) {
    for (std::string_view allowed : kAllowedActionTypes) {
        if (type == allowed) return true;
    }
    return false;
}

ModelAnswer interpret_model_content(std::string_view content, bool allow_actions) {
    const std::string_view trimmed = trim_unicode(content);
    ModelAnswer answer;
    if (trimmed.empty()) return answer;

    std::optional<Json> output = parse_json(trimmed);
    if (!output || !is_model_output(*output)) {
        output.reset();
        // Second try, for JSON wrapped in words: cut from the first `{` to the last `}`. In `use
        // {curly} and } here` these stand at 4 and 16, so 13 characters are tried, fail to parse,
        // and the whole text becomes the reply.
        const auto open = trimmed.find('{');
        const auto close = trimmed.rfind('}');
        if (open != std::string_view::npos && close != std::string_view::npos && close > open) {
            output = parse_json(trimmed.substr(open, close - open + 1));
            if (output && !is_model_output(*output)) output.reset();
        }
    }
    if (!output) {
        answer.reply = std::string(trimmed);
        return answer;
    }

    // is_model_output has made sure `reply` is a string, so get_ref does not throw. The view
    // points into `output`, which must stay unchanged until the copy below. A blank reply falls
    // back to the whole trimmed content.
    const std::string_view reply = trim_unicode((*output)["reply"].get_ref<const std::string&>());
    answer.reply = std::string(reply.empty() ? trimmed : reply);
    if (allow_actions) {
        answer.actions = accepted_actions(*output);
    }
    return answer;
}

// `actions` and `usage` are left out when there is nothing to give, but an action that is written
// has all five members, with null for an absent one.
Json chat_response_json(const ModelAnswer& answer, const std::optional<ChatUsage>& usage) {
    Json response = Json::object();
    response["reply"] = answer.reply;
    if (!answer.actions.empty()) {
        Json actions = Json::array();
        for (const ProposedAction& action : answer.actions) {
            Json entry = Json::object();
            entry["id"] = text_or_null(action.id);
            entry["type"] = action.type;
            entry["label"] = text_or_null(action.label);
            entry["description"] = text_or_null(action.description);
            entry["args"] = action.args ? *action.args : Json(nullptr);
            actions.push_back(std::move(entry));
        }
        response["actions"] = std::move(actions);
    }
    if (usage) {
        Json counts = Json::object();
        counts["prompt_tokens"] = usage->prompt_tokens;
        counts["completion_tokens"] = usage->completion_tokens;
        counts["total_tokens"] = usage->total_tokens;
        response["usage"] = std::move(counts);
    }
    return response;
}

}  // namespace torvel::prism
