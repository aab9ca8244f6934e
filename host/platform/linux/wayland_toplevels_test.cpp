/*
 * Checks foreground_from_toplevel() together with covers_monitor_without_caption(), so the cases
 * state the final verdict on a window rather than single fields. It needs no compositor, as the
 * facts are filled in by hand.
 */
#include "platform/linux/wayland_toplevels.hpp"

#include <gtest/gtest.h>

#include "core/placement.hpp"

namespace torvel::linux_platform {
namespace {

// The overlay's monitor: 1920 x 1080 logical at 1280,0 of the desktop, scale 2.
const OutputArea kOverlayOutput{1280, 0, 1920, 1080};
// The same monitor in physical pixels: 1920 x 1080 times 2 is 3840 x 2160.
const MonitorInfo kMonitor{3840, 2160, 2.0};

TEST(ToplevelForeground, only_a_full_screen_toplevel_on_the_overlays_output_covers_it) {
    // Its corner at 0,0 differs from the overlay's 1280,0, which is what tells the two outputs
    // apart.
    const OutputArea left{0, 0, 1280, 1024};
    const struct {
        const char* what;
        bool fullscreen;
        bool maximized;
        std::vector<OutputArea> outputs;
        bool covers;
    } cases[] = {
        {"full screen on the overlay's output", true, false, {kOverlayOutput}, true},
        {"full screen on another output", true, false, {left}, false},
        {"full screen across both outputs", true, false, {left, kOverlayOutput}, true},
        {"full screen, outputs not told", true, false, {}, true},
        {"maximised on the overlay's output", false, true, {kOverlayOutput}, false},
        {"an ordinary window", false, false, {kOverlayOutput}, false},
    };
    for (const auto& c : cases) {
        ToplevelFacts toplevel;
        toplevel.fullscreen = c.fullscreen;
        toplevel.maximized = c.maximized;
        toplevel.outputs = c.outputs;
        const ForegroundWindow window = foreground_from_toplevel(toplevel, kOverlayOutput, kMonitor);
        // A toplevel is never taken for the desktop shell, whichever case applies.
        EXPECT_FALSE(window.is_shell) << c.what;
        EXPECT_EQ(covers_monitor_without_caption(window, kMonitor), c.covers) << c.what;
    }
}

}  // namespace
}  // namespace torvel::linux_platform
