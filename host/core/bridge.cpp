#include "core/bridge.hpp"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <memory>

namespace torvel {

namespace {

// Handlers answer through std::expected and are not meant to throw; a throw
// that slips through (a JSON library assertion, an allocation failure) still
// has to produce the one answer the page waits for, and must never take the
// process down from a worker thread.
CommandResult run_handler(const CommandRow& row, CommandContext& context, std::string name, Json args) {
    try {
        CommandArgs command_args(std::move(name), std::move(args));
        return row.handler(context, command_args);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "[TORVEL] Command %.*s failed unexpectedly: %s\n", static_cast<int>(row.name.size()),
                     row.name.data(), failure.what());
        return std::unexpected("Command " + std::string(row.name) + " failed: " + failure.what());
    } catch (...) {
        std::fprintf(stderr, "[TORVEL] Command %.*s failed unexpectedly\n", static_cast<int>(row.name.size()),
                     row.name.data());
        return std::unexpected("Command " + std::string(row.name) + " failed");
    }
}

}  // namespace

Bridge::Bridge(std::span<const CommandRow> table, CommandContext context, Runtime& runtime)
    : m_table(table), m_context(std::move(context)), m_runtime(runtime) {}

void Bridge::invoke(std::string name, Json args, Reply reply) {
    auto row = std::find_if(m_table.begin(), m_table.end(), [&](const CommandRow& r) { return r.name == name; });
    if (row == m_table.end()) {
        reply(std::unexpected("Command " + name + " not found"));
        return;
    }

    if (row->thread == CommandThread::main) {
        reply(run_handler(*row, m_context, std::move(name), std::move(args)));
        return;
    }

    // Worker commands decode and run on the pool; each task gets its own copy
    // of the context so handlers never share one across threads.
    m_runtime.run_on_worker([this, row = *row, context = m_context, name = std::move(name), args = std::move(args),
                             reply = std::move(reply)]() mutable {
        auto result = std::make_shared<CommandResult>(run_handler(row, context, std::move(name), std::move(args)));
        m_runtime.post_to_main([result, reply = std::move(reply)] { reply(std::move(*result)); });
    });
}

}  // namespace torvel
