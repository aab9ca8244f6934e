/*
 * Turns command results and host events into JSON text, and incoming text into a command request.
 * The reply and event builders all end in encode, so outgoing text gets one treatment of bad
 * bytes. Parsing goes in stages, from the limits to the JSON shape to the command name, and stops
 * at the first that fails.
 */
#include "devhost/wire.hpp"

#include "core/json_limits.hpp"

namespace torvel::devhost {

std::string encode(const Json& value) {
    // Indent -1 keeps the text on one line, and the `false` leaves non-ASCII characters unescaped.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string socket_reply(const Json& id, const CommandResult& result) {
    Json reply = Json::object();
    reply["id"] = id;
    if (result) {
        reply["ok"] = *result;
    } else {
        reply["err"] = result.error();
    }
    return encode(reply);
}

std::string http_reply(const CommandResult& result) {
    Json reply = Json::object();
    if (result) {
        reply["ok"] = *result;
    } else {
        reply["err"] = result.error();
    }
    return encode(reply);
}

std::string event_message(std::string_view name, const Json& payload) {
    Json message = Json::object();
    message["event"] = std::string(name);
    message["payload"] = payload;
    return encode(message);
}

std::expected<CommandRequest, RejectedRequest> parse_command_request(std::string_view text) {
    if (auto problem = json_limit_problem(text, JsonLimits{.max_bytes = kRequestSizeLimit})) {
        return std::unexpected(RejectedRequest{nullptr, "Request refused: " + *problem});
    }
    // With exceptions off, malformed text gives a discarded value, which the next check turns into
    // a rejection.
    Json request = Json::parse(text, nullptr, false);
    if (request.is_discarded() || !request.is_object()) {
        return std::unexpected(RejectedRequest{nullptr, "Request is not a JSON object"});
    }
    // Taken before `cmd` is checked, so a request without a command is still answered under its
    // own id.
    Json id = request.contains("id") ? request["id"] : Json(nullptr);
    auto cmd = request.find("cmd");
    if (cmd == request.end() || !cmd->is_string()) {
        return std::unexpected(RejectedRequest{std::move(id), "Request has no command name `cmd`"});
    }
    Json args = Json::object();
    if (auto given = request.find("args"); given != request.end() && !given->is_null()) {
        args = *given;
    }
    return CommandRequest{std::move(id), cmd->get<std::string>(), std::move(args)};
}

}  // namespace torvel::devhost
