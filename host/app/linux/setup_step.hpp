#pragma once

#include <expected>
#include <filesystem>
#include <string>

#include "core/event_sink.hpp"
#include "core/runtime.hpp"
#include "platform/platform.hpp"

namespace torvel {

// What the setup step works with: it runs once on the main thread after the
// overlay window exists and before the event loop starts.
struct SetupContext {
    Platform& platform;
    EventSink& events;
    Runtime& runtime;
    std::filesystem::path data_folder;
};

// The setup step, in its fixed order: the tray, the reserved shortcut lines,
// the start-up placement, notification access. A failure ends the process.
[[nodiscard]] std::expected<void, std::string> run_setup_step(SetupContext& context);

}  // namespace torvel
