#include <iterator>

#include "core/bridge.hpp"
#include "core/placement_commands.hpp"
// Feature command headers, one line each (<feature>/<feature>_commands.hpp).
#include "settings/settings_commands.hpp"
#include "productivity/productivity_commands.hpp"
// TORVEL-ROWS-INCLUDES

namespace torvel {

namespace {

constexpr CommandThread kMain = CommandThread::main;
constexpr CommandThread kWorker = CommandThread::worker;

// Every command the page can call, in one place and in the documented order.
// A command that is not listed here does not exist for the page.
const CommandRow kCommandRows[] = {
    {"load_settings", kMain, load_settings},
    {"save_settings", kMain, save_settings},
    // TORVEL-ROWS-settings
    {"position_window", kMain, position_window},
    {"resize_and_center", kMain, resize_and_center},
    {"resize_window", kMain, resize_window},
    {"set_click_through", kMain, set_click_through},
    {"get_scale_factor", kMain, get_scale_factor},
    {"is_foreground_fullscreen", kWorker, is_foreground_fullscreen},
    // TORVEL-ROWS-workflows
    // TORVEL-ROWS-system
    // TORVEL-ROWS-media
    // TORVEL-ROWS-notifications
    // TORVEL-ROWS-prism
    {"validate_productivity_snapshot", kMain, validate_productivity_snapshot},
    {"export_productivity_backup", kMain, export_productivity_backup},
    {"import_productivity_backup", kMain, import_productivity_backup},
    // TORVEL-ROWS-productivity
};

}  // namespace

std::span<const CommandRow> command_table() {
    return {std::begin(kCommandRows), std::end(kCommandRows)};
}

}  // namespace torvel
