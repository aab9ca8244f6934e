/*
 * Table-driven check of decide_window_system(). Each row holds the facts of one session and the
 * window system and log sentence they must lead to, so the rows cover both the choice and the
 * wording.
 */
#include "platform/linux/window_system.hpp"

#include <gtest/gtest.h>

namespace torvel::linux_platform {
namespace {

TEST(WindowSystemChoice, follows_what_the_session_offers_unless_forced) {
    // The forced value is matched by exact spelling: "Wayland" with a capital falls through to the
    // normal rule and gives x11 where there is no layer-shell, while "wayland" on the same session
    // gives layer_shell.
    const struct {
        std::optional<std::string> forced;
        bool wayland;
        bool layer_shell;
        WindowSystem expected;
        const char* reason;
    } cases[] = {
        {std::nullopt, false, false, WindowSystem::x11, "X11 (no Wayland session)"},
        {std::nullopt, true, true, WindowSystem::layer_shell,
         "Wayland layer-shell overlay (the compositor offers layer-shell)"},
        {std::nullopt, true, false, WindowSystem::x11,
         "X11 through XWayland (the Wayland compositor offers no layer-shell)"},
        {"x11", true, true, WindowSystem::x11, "X11 through XWayland (forced by TORVEL_WINDOW_SYSTEM)"},
        {"x11", false, false, WindowSystem::x11, "X11 (forced by TORVEL_WINDOW_SYSTEM)"},
        {"wayland", true, true, WindowSystem::layer_shell,
         "Wayland layer-shell overlay (forced by TORVEL_WINDOW_SYSTEM)"},
        {"wayland", true, false, WindowSystem::layer_shell,
         "Wayland (forced by TORVEL_WINDOW_SYSTEM), but the compositor offers no layer-shell: the window is an "
         "ordinary Wayland window"},
        {"Wayland", true, false, WindowSystem::x11,
         "X11 through XWayland (the Wayland compositor offers no layer-shell) (TORVEL_WINDOW_SYSTEM=\"Wayland\" is "
         "neither \"wayland\" nor \"x11\" and was ignored)"},
        {"gnome", true, true, WindowSystem::layer_shell,
         "Wayland layer-shell overlay (the compositor offers layer-shell) (TORVEL_WINDOW_SYSTEM=\"gnome\" is neither "
         "\"wayland\" nor \"x11\" and was ignored)"},
    };
    for (const auto& c : cases) {
        // The braces fill SessionFacts by position, so its two bools must keep the order wayland,
        // layer_shell; swapped, they would still compile.
        const auto choice = decide_window_system(SessionFacts{c.forced, c.wayland, c.layer_shell});
        // The rows share one test, so the reason is printed to tell which one failed, and EXPECT
        // lets the remaining rows run.
        EXPECT_EQ(choice.system, c.expected) << c.reason;
        EXPECT_EQ(choice.reason, c.reason);
    }
}

}  // namespace
}  // namespace torvel::linux_platform
