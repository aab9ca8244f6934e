// The real-window check: the application's start-up and window shell, with a
// test page and a small command table of the placement commands plus three
// test commands, so tests/window/run.sh can see the bridge work both ways.
#include <cstdio>

#include "app/linux/startup.hpp"
#include "core/placement_commands.hpp"

namespace torvel {
namespace {

// Emits the event "window-check" with the request's `payload`.
CommandResult emit_check_event(CommandContext& context, const CommandArgs& args) {
    auto payload = args.json("payload");
    if (!payload) return std::unexpected(payload.error());
    context.events.emit("window-check", *payload);
    return Json(nullptr);
}

// Writes what the page found to standard error, for the script to read.
CommandResult report_check(CommandContext&, const CommandArgs& args) {
    auto report = args.json("report");
    if (!report) return std::unexpected(report.error());
    std::fprintf(stderr, "[TORVEL] window-check %s\n", report->dump().c_str());
    return Json(nullptr);
}

// Answers its argument from a worker thread.
CommandResult echo_on_worker(CommandContext&, const CommandArgs& args) {
    auto value = args.json("value");
    if (!value) return std::unexpected(value.error());
    return *value;
}

const CommandRow kCheckRows[] = {
    {"position_window", CommandThread::main, position_window},
    {"resize_and_center", CommandThread::main, resize_and_center},
    {"resize_window", CommandThread::main, resize_window},
    {"set_click_through", CommandThread::main, set_click_through},
    {"get_scale_factor", CommandThread::main, get_scale_factor},
    {"is_foreground_fullscreen", CommandThread::worker, is_foreground_fullscreen},
    {"emit_check_event", CommandThread::main, emit_check_event},
    {"report_check", CommandThread::main, report_check},
    {"echo_on_worker", CommandThread::worker, echo_on_worker},
};

}  // namespace
}  // namespace torvel

int main() {
    torvel::run_app(torvel::kCheckRows, torvel::find_ui_asset);
}
