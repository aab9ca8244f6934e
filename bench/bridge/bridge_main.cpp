// The bridge benchmark: the application's start-up, window shell and full
// command table, serving a small page that times commands through the real
// page-to-host transport. One extra command lets the page hand its figures
// back; they are written to standard error as one line for bench/run.sh:
//
//   [TORVEL] bench-bridge {"main": {...}, "worker": {...}}
#include <cstdio>
#include <vector>

#include "app/linux/startup.hpp"
#include "core/bridge.hpp"

namespace torvel {
namespace {

CommandResult report_bench(CommandContext&, const CommandArgs& args) {
    auto report = args.json("report");
    if (!report) return std::unexpected(report.error());
    std::fprintf(stderr, "[TORVEL] bench-bridge %s\n", report->dump().c_str());
    std::fflush(stderr);
    return Json(nullptr);
}

}  // namespace
}  // namespace torvel

int main() {
    static std::vector<torvel::CommandRow> rows(torvel::command_table().begin(), torvel::command_table().end());
    rows.push_back({"report_bench", torvel::CommandThread::main, torvel::report_bench});
    torvel::run_app(rows, torvel::find_ui_asset);
}
