#pragma once

#include <span>

#include "core/command.hpp"
#include "platform/linux/window_shell.hpp"

namespace torvel {

// Runs TORVEL: picks the platform, creates the overlay window with the given
// command table and embedded UI, runs the setup step and then the event loop
// until quit_app() or until the window is closed. Never returns: the process
// ends with the exit code (1 when start-up fails), without waiting for worker
// tasks still blocked in a system call, as nothing is saved at exit.
[[noreturn]] void run_app(std::span<const CommandRow> commands, linux_platform::UiAssetFinder find_asset);

// Ends the event loop; the process then exits with `exit_code`. Main thread only.
void quit_app(int exit_code);

}  // namespace torvel
