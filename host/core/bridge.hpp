#pragma once

#include <functional>
#include <span>
#include <string>

#include "core/command.hpp"
#include "core/runtime.hpp"

namespace torvel {

// Carries one request from the page to its command and its answer back.
// Main commands run at once on the calling (main) thread, in arrival order;
// worker commands decode and run on the pool. The reply is always called
// exactly once, on the main thread.
class Bridge {
public:
    using Reply = std::function<void(CommandResult)>;

    Bridge(std::span<const CommandRow> table, CommandContext context, Runtime& runtime);

    // Must be called on the main thread.
    void invoke(std::string name, Json args, Reply reply);

private:
    std::span<const CommandRow> m_table;
    CommandContext m_context;
    Runtime& m_runtime;
};

// The application's command table (one row per command: the 48 of the bridge and the desktop session's three).
[[nodiscard]] std::span<const CommandRow> command_table();

}  // namespace torvel
