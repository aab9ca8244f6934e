#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "core/command.hpp"
#include "core/json.hpp"

namespace torvel::devhost {

// JSON text for the wire. Host texts may carry bytes that are not UTF-8
// (a device name, a system message); they are replaced rather than failing
// the whole answer.
[[nodiscard]] std::string encode(const Json& value);

// `{"id", "ok"}` or `{"id", "err"}` for a socket request.
[[nodiscard]] std::string socket_reply(const Json& id, const CommandResult& result);
// `{"ok"}` or `{"err"}` for a plain HTTP request.
[[nodiscard]] std::string http_reply(const CommandResult& result);
// `{"event", "payload"}`.
[[nodiscard]] std::string event_message(std::string_view name, const Json& payload);

// One command request as it arrives on the socket or at /invoke.
struct CommandRequest {
    Json id;  // null when the request had none (always for /invoke)
    std::string cmd;
    Json args;  // an empty object when the request gave none or null
};

// A request that cannot be run; it is still answered, with the id when one was readable.
struct RejectedRequest {
    Json id;
    std::string error;
};

[[nodiscard]] std::expected<CommandRequest, RejectedRequest> parse_command_request(std::string_view text);

}  // namespace torvel::devhost
