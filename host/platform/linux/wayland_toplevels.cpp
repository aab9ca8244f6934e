/*
 * Keeps a live list of the session's toplevel windows and outputs over a private Wayland
 * connection and answers which window is activated. session() connects, binds the globals and
 * waits for their first state, then starts a thread that runs follow(). From then on the listeners
 * run on that thread and write the records under Impl::mutex, while activated() copies a record
 * out under the same lock. foreground_from_toplevel() turns such a copy into the facts the
 * full-screen test needs.
 */
#include "platform/linux/wayland_toplevels.hpp"

#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <list>
#include <mutex>
#include <thread>

#include "foreign-toplevel-management-v1-client.h"
#include "platform/linux/window_system.hpp"
#include "xdg-output-unstable-v1-client.h"

namespace torvel::linux_platform {

namespace {

// One wl_output and its area. Listeners hold a pointer to this record, so it must stay at its
// address until its proxies are destroyed; std::list gives that.
struct Output {
    // The owner's lock: queries read the area from other threads.
    std::mutex* guard = nullptr;
    // The registry's number for this global, the only thing registry_global_remove() is given to
    // find the record by.
    std::uint32_t name = 0;
    wl_output* output = nullptr;
    // Null until watch_logical() asks for it. Once set, the area is left to the xdg-output events,
    // and mode and scale no longer write it.
    zxdg_output_v1* logical = nullptr;
    OutputArea area;
    // From wl_output until xdg-output says better: the current mode and scale.
    int mode_width = 0;
    int mode_height = 0;
    int scale = 1;
};

// One toplevel as last reported. It keeps output proxies rather than areas; facts.outputs stays
// empty here and is filled in the copy that activated() returns.
struct Handle {
    zwlr_foreign_toplevel_handle_v1* handle = nullptr;
    ToplevelFacts facts;
    bool activated = false;
    std::vector<wl_output*> outputs;
};

}  // namespace

// The mutex guards outputs and handles, which queries read from other threads. The protocol
// pointers are used by session() before the thread starts, by the thread while it runs, and by the
// destructor after joining it. The mutex isn't recursive, so watch_logical() and area_of() take no
// lock and expect the caller to hold it.
struct WaylandToplevels::Impl {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    zwlr_foreign_toplevel_manager_v1* manager = nullptr;
    zxdg_output_manager_v1* output_manager = nullptr;
    std::list<Output> outputs;
    std::list<Handle> handles;
    std::uint64_t next_id = 1;
    mutable std::mutex mutex;
    std::thread thread;
    // A pipe that wakes follow() out of poll(): it waits on stop[0], and the destructor writes to
    // stop[1]. -1 marks an end that was never opened.
    int stop[2] = {-1, -1};

    ~Impl();
    void follow();
    void add_output(std::uint32_t name, std::uint32_t version);
    void watch_logical(Output& output);
    [[nodiscard]] OutputArea area_of(wl_output* output) const;
};

namespace {

using Impl = WaylandToplevels::Impl;

// wl_output: the current mode and the scale, for compositors without xdg-output.
void output_geometry(void*, wl_output*, int, int, int, int, int, const char*, const char*, int) {}
void output_mode(void* data, wl_output*, std::uint32_t flags, int width, int height, int) {
    auto* output = static_cast<Output*>(data);
    // An output may announce modes it isn't using; only the current one says how large it is.
    if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
    std::lock_guard lock(*output->guard);
    output->mode_width = width;
    output->mode_height = height;
    // A 3840 x 2160 mode gives 3840 x 2160 while the scale is still 1; when output_scale() then
    // brings 2, the area becomes 1920 x 1080. This fallback has no position, so the corner stays
    // at 0,0.
    if (output->logical == nullptr) output->area = {0, 0, width / output->scale, height / output->scale};
}
void output_done(void*, wl_output*) {}
void output_scale(void* data, wl_output*, int factor) {
    auto* output = static_cast<Output*>(data);
    std::lock_guard lock(*output->guard);
    // Kept at 1 or more because the mode is divided by it.
    output->scale = std::max(1, factor);
    if (output->logical == nullptr) {
        output->area = {0, 0, output->mode_width / output->scale, output->mode_height / output->scale};
    }
}
void output_name(void*, wl_output*, const char*) {}
void output_description(void*, wl_output*, const char*) {}
constexpr wl_output_listener kOutputListener{output_geometry, output_mode,  output_done,
                                             output_scale,    output_name, output_description};

// xdg-output: the output's place on the desktop in logical pixels, which is
// what GDK reports as a monitor's geometry.
void logical_position(void* data, zxdg_output_v1*, int x, int y) {
    auto* output = static_cast<Output*>(data);
    std::lock_guard lock(*output->guard);
    output->area.x = x;
    output->area.y = y;
}
void logical_size(void* data, zxdg_output_v1*, int width, int height) {
    auto* output = static_cast<Output*>(data);
    std::lock_guard lock(*output->guard);
    output->area.width = width;
    output->area.height = height;
}
void logical_done(void*, zxdg_output_v1*) {}
void logical_name(void*, zxdg_output_v1*, const char*) {}
void logical_description(void*, zxdg_output_v1*, const char*) {}
constexpr zxdg_output_v1_listener kLogicalListener{logical_position, logical_size, logical_done, logical_name,
                                                   logical_description};

// Each toplevel handle carries its owner and its own record.
struct HandleContext {
    Impl* impl;
    // Points into Impl::handles, whose list nodes don't move when other toplevels come and go.
    Handle* handle;
};

Handle& handle_of(void* data) {
    return *static_cast<HandleContext*>(data)->handle;
}

void toplevel_title(void* data, zwlr_foreign_toplevel_handle_v1*, const char* title) {
    std::lock_guard lock(static_cast<HandleContext*>(data)->impl->mutex);
    handle_of(data).facts.title = title != nullptr ? title : "";
}
void toplevel_app_id(void* data, zwlr_foreign_toplevel_handle_v1*, const char* app_id) {
    std::lock_guard lock(static_cast<HandleContext*>(data)->impl->mutex);
    handle_of(data).facts.app_id = app_id != nullptr ? app_id : "";
}
void toplevel_output_enter(void* data, zwlr_foreign_toplevel_handle_v1*, wl_output* output) {
    std::lock_guard lock(static_cast<HandleContext*>(data)->impl->mutex);
    auto& outputs = handle_of(data).outputs;
    // A repeated enter adds nothing, so one leave is enough to remove the output.
    if (std::find(outputs.begin(), outputs.end(), output) == outputs.end()) outputs.push_back(output);
}
void toplevel_output_leave(void* data, zwlr_foreign_toplevel_handle_v1*, wl_output* output) {
    std::lock_guard lock(static_cast<HandleContext*>(data)->impl->mutex);
    std::erase(handle_of(data).outputs, output);
}
void toplevel_state(void* data, zwlr_foreign_toplevel_handle_v1*, wl_array* states) {
    std::lock_guard lock(static_cast<HandleContext*>(data)->impl->mutex);
    Handle& handle = handle_of(data);
    // The event carries the complete set of states, so a flag missing from the array has ended and
    // must be cleared first.
    handle.activated = handle.facts.fullscreen = handle.facts.maximized = false;
    const auto* state = static_cast<const std::uint32_t*>(states->data);
    // The array's size is in bytes: 8 bytes hold two states. Values not listed below are ignored,
    // among them the minimized state.
    for (std::size_t i = 0; i < states->size / sizeof(std::uint32_t); ++i) {
        switch (state[i]) {
            case ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_ACTIVATED: handle.activated = true; break;
            case ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_FULLSCREEN: handle.facts.fullscreen = true; break;
            case ZWLR_FOREIGN_TOPLEVEL_HANDLE_V1_STATE_MAXIMIZED: handle.facts.maximized = true; break;
            default: break;
        }
    }
}
void toplevel_done(void*, zwlr_foreign_toplevel_handle_v1*) {}
void toplevel_closed(void* data, zwlr_foreign_toplevel_handle_v1* proxy) {
    auto* context = static_cast<HandleContext*>(data);
    {
        // The record goes under the lock so that no query sees it half removed. The proxy and the
        // context follow, and nothing may use data after that.
        std::lock_guard lock(context->impl->mutex);
        context->impl->handles.remove_if([proxy](const Handle& handle) { return handle.handle == proxy; });
    }
    zwlr_foreign_toplevel_handle_v1_destroy(proxy);
    delete context;
}
void toplevel_parent(void*, zwlr_foreign_toplevel_handle_v1*, zwlr_foreign_toplevel_handle_v1*) {}
constexpr zwlr_foreign_toplevel_handle_v1_listener kToplevelListener{
    toplevel_title, toplevel_app_id, toplevel_output_enter, toplevel_output_leave,
    toplevel_state, toplevel_done,   toplevel_closed,       toplevel_parent};

void manager_toplevel(void* data, zwlr_foreign_toplevel_manager_v1*, zwlr_foreign_toplevel_handle_v1* proxy) {
    auto* impl = static_cast<Impl*>(data);
    Handle* handle = nullptr;
    {
        std::lock_guard lock(impl->mutex);
        handle = &impl->handles.emplace_back();
        handle->handle = proxy;
        // Ids count up from 1 and aren't reused when a toplevel closes, so a new window can't be
        // mistaken for an old one.
        handle->facts.id = impl->next_id++;
    }
    // The context is allocated here and freed in toplevel_closed(), or by the destructor for
    // toplevels still listed then. The listener is attached before the handle's own events are
    // dispatched, so its first title and state aren't missed.
    zwlr_foreign_toplevel_handle_v1_add_listener(proxy, &kToplevelListener, new HandleContext{impl, handle});
}
void manager_finished(void* data, zwlr_foreign_toplevel_manager_v1* manager) {
    auto* impl = static_cast<Impl*>(data);
    std::lock_guard lock(impl->mutex);
    // Cleared so that the destructor doesn't destroy the same proxy again.
    if (impl->manager == manager) impl->manager = nullptr;
    zwlr_foreign_toplevel_manager_v1_destroy(manager);
}
constexpr zwlr_foreign_toplevel_manager_v1_listener kManagerListener{manager_toplevel, manager_finished};

void registry_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
                     std::uint32_t version) {
    auto* impl = static_cast<Impl*>(data);
    if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) == 0 && impl->manager == nullptr) {
        impl->manager = static_cast<zwlr_foreign_toplevel_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface, std::min(version, 3u)));
        zwlr_foreign_toplevel_manager_v1_add_listener(impl->manager, &kManagerListener, impl);
    } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0 && impl->output_manager == nullptr) {
        impl->output_manager = static_cast<zxdg_output_manager_v1*>(
            wl_registry_bind(registry, name, &zxdg_output_manager_v1_interface, std::min(version, 3u)));
        std::lock_guard lock(impl->mutex);
        // Globals come in no fixed order. Outputs announced before the xdg-output manager are
        // caught up here; later ones get theirs in add_output().
        for (auto& output : impl->outputs) impl->watch_logical(output);
    } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
        impl->add_output(name, version);
    }
}

void registry_global_remove(void* data, wl_registry*, std::uint32_t name) {
    auto* impl = static_cast<Impl*>(data);
    std::lock_guard lock(impl->mutex);
    impl->outputs.remove_if([impl, name](Output& output) {
        if (output.name != name) return false;
        // The proxy is taken out of each toplevel's list before it is destroyed, so that no record
        // keeps a pointer to a dead output.
        for (auto& handle : impl->handles) std::erase(handle.outputs, output.output);
        if (output.logical != nullptr) zxdg_output_v1_destroy(output.logical);
        wl_output_destroy(output.output);
        return true;
    });
}

constexpr wl_registry_listener kRegistryListener{registry_global, registry_global_remove};

}  // namespace

void WaylandToplevels::Impl::add_output(std::uint32_t name, std::uint32_t version) {
    std::lock_guard lock(mutex);
    Output& output = outputs.emplace_back();
    output.guard = &mutex;
    output.name = name;
    // Version 3 is the cap, so the name and description events, which wl_output gained in version
    // 4, don't arrive and their empty listeners stay idle.
    output.output = static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, std::min(version, 3u)));
    wl_output_add_listener(output.output, &kOutputListener, &output);
    watch_logical(output);
}

void WaylandToplevels::Impl::watch_logical(Output& output) {
    // Does nothing without a manager or when the output is already watched, which lets both
    // callers use it regardless of the order in which globals arrive.
    if (output_manager == nullptr || output.logical != nullptr) return;
    output.logical = zxdg_output_manager_v1_get_xdg_output(output_manager, output.output);
    zxdg_output_v1_add_listener(output.logical, &kLogicalListener, &output);
}

OutputArea WaylandToplevels::Impl::area_of(wl_output* proxy) const {
    for (const auto& output : outputs) {
        if (output.output == proxy) return output.area;
    }
    return {};
}

// Reads and dispatches the compositor's events until asked to stop or the
// connection ends; all listeners above run here.
void WaylandToplevels::Impl::follow() {
    // prepare_read() refuses while events are queued, so these are dispatched first. Once it
    // succeeds, each path must either read the events or cancel the read before going on.
    const int fd = wl_display_get_fd(display);
    for (;;) {
        while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
        // Sends requests the listeners have just made; otherwise poll() could wait for answers to
        // requests that never left.
        wl_display_flush(display);
        pollfd waits[2] = {{fd, POLLIN, 0}, {stop[0], POLLIN, 0}};
        if (poll(waits, 2, -1) < 0) {
            wl_display_cancel_read(display);
            if (errno == EINTR) continue;
            break;
        }
        if (waits[1].revents != 0) {
            wl_display_cancel_read(display);
            return;
        }
        if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0) break;
    }
    std::fprintf(stderr, "[TORVEL] Lost the Wayland compositor's list of windows: no full-screen detection from now on\n");
    std::lock_guard lock(mutex);
    // Without a connection the records would go stale, so they are dropped and activated() reports
    // no window instead of the last one seen.
    handles.clear();
}

WaylandToplevels::Impl::~Impl() {
    // The thread is stopped first because its listeners use everything released below. After the
    // join no lock is needed.
    if (thread.joinable()) {
        const char stop_now = 1;
        (void)!write(stop[1], &stop_now, 1);
        thread.join();
    }
    for (int fd : stop) {
        if (fd >= 0) close(fd);
    }
    if (display == nullptr) return;
    for (auto& handle : handles) {
        delete static_cast<HandleContext*>(zwlr_foreign_toplevel_handle_v1_get_user_data(handle.handle));
        zwlr_foreign_toplevel_handle_v1_destroy(handle.handle);
    }
    for (auto& output : outputs) {
        if (output.logical != nullptr) zxdg_output_v1_destroy(output.logical);
        wl_output_destroy(output.output);
    }
    if (manager != nullptr) zwlr_foreign_toplevel_manager_v1_destroy(manager);
    if (output_manager != nullptr) zxdg_output_manager_v1_destroy(output_manager);
    if (registry != nullptr) wl_registry_destroy(registry);
    // Comes last, since the proxies destroyed above belong to this connection.
    wl_display_disconnect(display);
}

WaylandToplevels::WaylandToplevels(std::unique_ptr<Impl> impl) : m_impl(std::move(impl)) {}
WaylandToplevels::~WaylandToplevels() = default;

std::shared_ptr<WaylandToplevels> WaylandToplevels::session() {
    // Runs once, on the first call, and its result is kept: a null from any of the early returns
    // stays null for the life of the process.
    static const std::shared_ptr<WaylandToplevels> toplevels = []() -> std::shared_ptr<WaylandToplevels> {
        if (!in_wayland_session()) return nullptr;
        auto impl = std::make_unique<Impl>();
        impl->display = wl_display_connect(nullptr);
        if (impl->display == nullptr) return nullptr;
        impl->registry = wl_display_get_registry(impl->display);
        wl_registry_add_listener(impl->registry, &kRegistryListener, impl.get());
        // The globals, then the outputs' and toplevels' first state.
        wl_display_roundtrip(impl->display);
        // The first round trip announces the globals, and the registry listener binds them. Their
        // own events answer those binds, so they need this second trip.
        wl_display_roundtrip(impl->display);
        if (impl->manager == nullptr) {
            std::fprintf(stderr, "[TORVEL] The Wayland compositor offers no foreign-toplevel list: %s\n",
                         chosen_window_system() == WindowSystem::layer_shell
                             ? "full screen is never detected and the foreground application is unknown"
                             : "the foreground window is read from X11 and only XWayland windows are seen");
            return nullptr;
        }
        if (pipe(impl->stop) != 0) return nullptr;
        // Moving the unique_ptr below leaves the Impl where it is, so this pointer and the one
        // given to the registry listener stay valid.
        Impl* raw = impl.get();
        impl->thread = std::thread([raw] { raw->follow(); });
        return std::shared_ptr<WaylandToplevels>(new WaylandToplevels(std::move(impl)));
    }();
    return toplevels;
}

std::optional<ToplevelFacts> WaylandToplevels::activated() const {
    std::lock_guard lock(m_impl->mutex);
    for (const auto& handle : m_impl->handles) {
        if (!handle.activated) continue;
        ToplevelFacts facts = handle.facts;
        // Areas are looked up at query time, so an output that was moved or resized since the
        // window entered it is reported as it is now.
        for (wl_output* output : handle.outputs) facts.outputs.push_back(m_impl->area_of(output));
        return facts;
    }
    return std::nullopt;
}

ForegroundWindow foreground_from_toplevel(const ToplevelFacts& toplevel, const OutputArea& overlay_output,
                                          const MonitorInfo& monitor) {
    const bool on_overlay_output =
        toplevel.outputs.empty() ||
        std::any_of(toplevel.outputs.begin(), toplevel.outputs.end(), [&](const OutputArea& area) {
            // Outputs are matched by their top-left corner alone; the size plays no part. A window
            // spanning several outputs counts if one of them matches.
            return area.x == overlay_output.x && area.y == overlay_output.y;
        });
    ForegroundWindow window;
    // A full-screen toplevel fills its output; the list tells nothing about
    // the size of any other, so only the caption decides for those.
    if (toplevel.fullscreen && on_overlay_output) {
        // Takes the monitor's own size, in the units of MonitorInfo, rather than the output's
        // logical one, so that the two compare equal in the full-screen test.
        window.width = monitor.width;
        window.height = monitor.height;
        window.caption = WindowCaption::hidden;
    } else {
        window.caption = WindowCaption::shown;
    }
    return window;
}

}  // namespace torvel::linux_platform
