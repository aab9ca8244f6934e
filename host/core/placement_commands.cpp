/*
 * Connects the placement commands to PlacementService: each handler reads its arguments, calls a
 * service made for that one call and turns the outcome into a command result. Argument errors
 * return before the window is touched.
 */
#include "core/placement_commands.hpp"

#include "core/placement.hpp"
#include "platform/platform.hpp"

namespace torvel {

namespace {

// The service borrows the window from the platform, which keeps ownership. A null window is passed
// on, since the service answers for it itself.
PlacementService placement(CommandContext& context) {
    return PlacementService(context.platform.window.get());
}

// Success without a value becomes JSON null; the error text is passed on unchanged.
CommandResult to_result(std::expected<void, std::string> outcome) {
    if (!outcome) return std::unexpected(std::move(outcome.error()));
    return Json(nullptr);
}

}  // namespace

CommandResult position_window(CommandContext& context, const CommandArgs&) {
    return to_result(placement(context).position_window());
}

CommandResult resize_and_center(CommandContext& context, const CommandArgs& args) {
    auto width = args.f64("width");
    // Width is read first, so when both arguments are bad the caller hears about width.
    if (!width) return std::unexpected(width.error());
    auto height = args.f64("height");
    if (!height) return std::unexpected(height.error());
    return to_result(placement(context).resize_and_center(*width, *height));
}

CommandResult resize_window(CommandContext& context, const CommandArgs& args) {
    auto width = args.f64("width");
    if (!width) return std::unexpected(width.error());
    auto height = args.f64("height");
    if (!height) return std::unexpected(height.error());
    return to_result(placement(context).resize_window(*width, *height));
}

CommandResult set_click_through(CommandContext& context, const CommandArgs& args) {
    auto ignore = args.boolean("ignore");
    if (!ignore) return std::unexpected(ignore.error());
    return to_result(placement(context).set_click_through(*ignore));
}

CommandResult get_scale_factor(CommandContext& context, const CommandArgs&) {
    auto scale = placement(context).scale_factor();
    if (!scale) return std::unexpected(scale.error());
    return Json(*scale);
}

CommandResult is_foreground_fullscreen(CommandContext& context, const CommandArgs&) {
    // There is no error branch: a failed query reads as false to the caller.
    return Json(placement(context).is_foreground_fullscreen());
}

}  // namespace torvel
