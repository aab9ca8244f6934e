/*
 * Joins an in-memory platform, an event recorder and a command context, so that a handler can be
 * run by name with JSON arguments and its events read back afterwards.
 */
#pragma once

// A simulated world with a command context over it, for the feature services'
// tests: run a command handler against it and look at the events it sent.

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/command.hpp"
#include "core/event_sink.hpp"
#include "platform/platform.hpp"
#include "platform/sim/sim_world.hpp"

namespace torvel::testing {

class RecordingEvents final : public EventSink {
public:
    void emit(std::string_view name, const Json& payload) override {
        std::lock_guard lock(m_mutex);
        m_events.emplace_back(std::string(name), payload);
    }
    std::vector<std::pair<std::string, Json>> events() const {
        // Returns a copy, so a test can walk the events while another thread still emits.
        std::lock_guard lock(m_mutex);
        return m_events;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::pair<std::string, Json>> m_events;
};

// Members initialise in declaration order, and each initialiser uses earlier ones: platform needs
// world, and context needs platform and events. Keep that order.
struct SimHost {
    std::shared_ptr<sim::SimWorld> world = sim::make_sim_world();
    Platform platform = sim::make_sim_platform(world);
    RecordingEvents events;
    CommandContext context{platform, events, std::filesystem::temp_directory_path()};

    CommandResult run(CommandHandler handler, const std::string& name, Json args = Json::object()) {
        CommandArgs decoded(name, std::move(args));
        return handler(context, decoded);
    }
};

template <typename Work>
std::chrono::milliseconds time_of(Work&& work) {
    // The steady clock ignores wall-clock changes; the cast truncates, so 1.9 ms reads as 1 ms.
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
}

}  // namespace torvel::testing
