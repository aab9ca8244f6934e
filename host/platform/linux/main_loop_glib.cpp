#include "platform/linux/main_loop_glib.hpp"

#include <glib.h>

#include <atomic>

namespace torvel::linux_platform {

namespace {

// Work handed to the main loop. GLib orders the hand-off with its own
// futex-based locks, which race detectors cannot see; the flag states the
// same order in C++ terms (released by the poster, acquired before running),
// so everything the poster wrote is visibly there for the work.
struct MainWork {
    std::function<void()> work;
    std::atomic<bool> posted{false};
};

gboolean run_main_work(gpointer data) {
    auto* item = static_cast<MainWork*>(data);
    (void)item->posted.load(std::memory_order_acquire);
    item->work();
    return G_SOURCE_REMOVE;
}

void free_main_work(gpointer data) {
    delete static_cast<MainWork*>(data);
}

}  // namespace

void GlibMainLoop::post(std::function<void()> work) {
    // An idle source at default priority on the default context: sources of
    // equal priority are dispatched in the order they were attached, so work
    // posted from one thread runs in the order it was posted, and input and
    // painting at the same priority are not starved.
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    auto* item = new MainWork{std::move(work)};
    item->posted.store(true, std::memory_order_release);
    g_source_set_callback(source, run_main_work, item, free_main_work);
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
}

}  // namespace torvel::linux_platform
