#pragma once

#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/command_args.hpp"
#include "core/event_sink.hpp"
#include "core/json.hpp"

namespace torvel {

struct Platform;

// A command answers one JSON value (null for "no result") or one error text.
using CommandResult = std::expected<Json, std::string>;

enum class CommandThread { main, worker };

// What a command handler may reach: the platform ports, the event sink and the
// data folder. Handlers hold no state of their own between calls.
struct CommandContext {
    Platform& platform;
    EventSink& events;
    std::filesystem::path data_folder;
};

using CommandHandler = CommandResult (*)(CommandContext& context, const CommandArgs& args);

struct CommandRow {
    std::string_view name;
    CommandThread thread;
    CommandHandler handler;
};

}  // namespace torvel
