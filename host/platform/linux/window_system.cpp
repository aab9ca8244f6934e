/*
 * Picks whether GTK opens its window on Wayland or X11. choose_window_system() gathers facts from
 * the environment and a short connection to the compositor, has decide_window_system() turn them
 * into a system and a printable reason, then stores the system and restricts GDK to the matching
 * backend. The decision reads only its argument and a constant, so equal facts give equal answers.
 */
#include "platform/linux/window_system.hpp"

#include <gdk/gdk.h>
#include <wayland-client.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace torvel::linux_platform {

namespace {

constexpr const char* kForceVariable = "TORVEL_WINDOW_SYSTEM";

// Reads as x11 until choose_window_system() has run.
std::atomic<WindowSystem> g_chosen{WindowSystem::x11};

struct SessionProbe {
    bool wayland = false;
    bool layer_shell = false;
};

void on_global(void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
    if (std::strcmp(interface, "zwlr_layer_shell_v1") == 0) static_cast<SessionProbe*>(data)->layer_shell = true;
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

constexpr wl_registry_listener kProbeListener{on_global, on_global_remove};

// Connects to the compositor once to list its globals. Only $WAYLAND_DISPLAY
// counts: without it libwayland would try "wayland-0", which may belong to
// another session than the one the user started TORVEL in.
SessionProbe probe_session() {
    SessionProbe result;
    const char* name = std::getenv("WAYLAND_DISPLAY");
    if (name == nullptr || *name == '\0') return result;
    wl_display* display = wl_display_connect(nullptr);
    if (display == nullptr) return result;
    result.wayland = true;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &kProbeListener, &result);
    // Globals arrive as events, so this blocks until the compositor has answered and on_global has
    // seen them; without it layer_shell would stay false.
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return result;
}

const SessionProbe& session() {
    // Probed on the first call only: a compositor that starts or stops later changes nothing.
    static const SessionProbe probed = probe_session();
    return probed;
}

}  // namespace

WindowSystemChoice decide_window_system(const SessionFacts& facts) {
    std::string note;
    if (facts.forced) {
        if (*facts.forced == "wayland") {
            if (facts.layer_shell) {
                return {WindowSystem::layer_shell, "Wayland layer-shell overlay (forced by " + std::string(kForceVariable) + ")"};
            }
            // A forced choice wins over the probe, so layer_shell can be chosen here although the
            // compositor lacks the protocol.
            return {WindowSystem::layer_shell,
                    "Wayland (forced by " + std::string(kForceVariable) +
                        "), but the compositor offers no layer-shell: the window is an ordinary Wayland window"};
        }
        if (*facts.forced == "x11") {
            return {WindowSystem::x11, std::string("X11") + (facts.wayland ? " through XWayland" : "") + " (forced by " +
                                           kForceVariable + ")"};
        }
        // The match is exact, so "Wayland" lands here: the probed facts decide, and the note is
        // appended to whichever reason is returned.
        note = " (" + std::string(kForceVariable) + "=\"" + *facts.forced +
               "\" is neither \"wayland\" nor \"x11\" and was ignored)";
    }
    if (facts.wayland && facts.layer_shell) {
        return {WindowSystem::layer_shell, "Wayland layer-shell overlay (the compositor offers layer-shell)" + note};
    }
    if (facts.wayland) {
        return {WindowSystem::x11, "X11 through XWayland (the Wayland compositor offers no layer-shell)" + note};
    }
    return {WindowSystem::x11, "X11 (no Wayland session)" + note};
}

void choose_window_system() {
    SessionFacts facts;
    // An empty variable counts as unset, so it adds no note.
    if (const char* forced = std::getenv(kForceVariable); forced != nullptr && *forced != '\0') facts.forced = forced;
    facts.wayland = session().wayland;
    facts.layer_shell = session().layer_shell;
    const WindowSystemChoice choice = decide_window_system(facts);
    std::fprintf(stderr, "[TORVEL] Window system: %s\n", choice.reason.c_str());
    g_chosen = choice.system;
    // GDK consults this list when it opens the display, so it must be set before GTK starts. A
    // single name leaves no fallback to the other backend.
    gdk_set_allowed_backends(choice.system == WindowSystem::layer_shell ? "wayland" : "x11");
}

WindowSystem chosen_window_system() {
    return g_chosen;
}

bool in_wayland_session() {
    return session().wayland;
}

}  // namespace torvel::linux_platform
