// The assistant's reading of what the chat service sent: the response body,
// and the model's content inside it, which may be a JSON answer with actions,
// JSON wrapped in prose, or any text at all.
#include <string>

#include "fuzz_target.hpp"
#include "prism/chat_response.hpp"
#include "core/unicode_text.hpp"

namespace torvel::fuzz {

namespace {

constexpr std::string_view kTarget = "chat_content";

void check_answer(std::string_view content, bool allow_actions) {
    const prism::ModelAnswer answer = prism::interpret_model_content(content, allow_actions);

    require(!utf8_problem(answer.reply), kTarget, "the reply is not UTF-8");
    require(trim_unicode(answer.reply) == answer.reply, kTarget, "the reply is not trimmed");
    require(answer.reply.empty() == trim_unicode(content).empty(), kTarget,
            "a non-blank content gave an empty reply, or a blank one a reply");
    require(allow_actions || answer.actions.empty(), kTarget, "actions were proposed where none are allowed");
    require(answer.actions.size() <= prism::kActionLimit, kTarget, "more actions than the limit");
    for (const prism::ProposedAction& action : answer.actions) {
        require(prism::is_allowed_action_type(action.type), kTarget, "an action of a type that is not allowed");
        require(!action.args || action.args->is_object(), kTarget, "action args that are not an object");
    }

    // The command's answer is sent as JSON text; building it must never throw.
    (void)prism::chat_response_json(answer, prism::ChatUsage{1, 2, 3}).dump();
}

}  // namespace

void chat_content_entry(Input input) {
    const std::string_view bytes = as_text(input);

    // As a whole response body: its content, when there is one, is text the
    // JSON reader has already checked.
    if (auto reply = prism::parse_service_reply(bytes)) {
        require(!utf8_problem(reply->content), kTarget, "the service content is not UTF-8");
        check_answer(reply->content, true);
    } else {
        require(!reply.error().empty(), kTarget, "a refused body has no description");
    }

    // As the model's content itself (the service only ever hands over UTF-8).
    const std::string content = repair_utf8(bytes);
    check_answer(content, true);
    check_answer(content, false);
}

}  // namespace torvel::fuzz

TORVEL_FUZZ_TARGET(torvel::fuzz::chat_content_entry)
