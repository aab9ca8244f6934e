#include "platform/linux/window_shell.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <system_error>

#include "core/web_process_restarts.hpp"
#include "platform/linux/allocator_tuning.hpp"
#include "platform/linux/own_environment.hpp"
#include "platform/linux/window_gtk_port.hpp"
#include "platform/linux/window_page_bridge.hpp"
#include "platform/linux/window_system.hpp"
#include "platform/linux/window_ui_scheme.hpp"
#include "platform/linux/window_wayland_port.hpp"
#include "platform/linux/window_web_notifications.hpp"

namespace torvel::linux_platform {

namespace {

constexpr int kWidth = 450;
constexpr int kHeight = 350;
constexpr const char* kWebProcessModule = "libtorvel-web-process.so";
// Runs of a function (and turns of its loops) before the script engine
// compiles it to machine code; the engine's own default is 500.
constexpr const char* kJitAfterRuns = "50000";
// The least a page's script heap grows to before a full collection; the
// engine's own default is 32 MB.
constexpr const char* kFullCollectionFloorBytes = "8388608";

// The folder of the web process's extension module (see allocator_tuning.hpp):
// web-process/ beside the program in a build tree, and where it is installed
// relative to the program's folder. None where neither holds it: the web
// process then runs untuned, which costs only its allocator's extra wake-ups.
std::optional<std::filesystem::path> web_process_extensions_folder() {
    std::error_code error;
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return std::nullopt;
    const auto folder = executable.parent_path();
    for (const auto& candidate : {folder / "web-process", folder / TORVEL_WEB_PROCESS_FROM_BIN}) {
        if (std::filesystem::exists(candidate / kWebProcessModule, error)) return candidate.lexically_normal();
    }
    return std::nullopt;
}

// Lets the desktop show through wherever the page paints nothing.
void make_transparent(GtkWidget* window, WebKitWebView* view) {
    GdkScreen* screen = gtk_widget_get_screen(window);
    if (GdkVisual* visual = gdk_screen_get_rgba_visual(screen)) {
        gtk_widget_set_visual(window, visual);
    } else {
        std::fprintf(stderr, "[TORVEL] The screen offers no transparent visual; the window will be opaque\n");
    }
    gtk_widget_set_app_paintable(window, TRUE);
    GtkCssProvider* css = gtk_css_provider_new();
    gtk_css_provider_load_from_data(css, "window { background-color: transparent; box-shadow: none; }", -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(css);
    const GdkRGBA clear{0.0, 0.0, 0.0, 0.0};
    webkit_web_view_set_background_color(view, &clear);
}

// The page stays on the application's own origin: links and drops that
// would navigate elsewhere, and every request for a new window, are refused.
gboolean decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        webkit_policy_decision_ignore(decision);
        return TRUE;
    }
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const std::string_view target(uri != nullptr ? uri : "");
    const std::string own = std::string(kUiOrigin) + "/";
    if (target.starts_with(own)) return FALSE;
    webkit_policy_decision_ignore(decision);
    return TRUE;
}

// Alt+F4 closes the overlay even where no window manager offers it.
gboolean on_key_press(GtkWidget* window, GdkEventKey* event, gpointer) {
    if (event->keyval == GDK_KEY_F4 && (event->state & gtk_accelerator_get_default_mod_mask()) == GDK_MOD1_MASK) {
        gtk_window_close(GTK_WINDOW(window));
        return TRUE;
    }
    return FALSE;
}

}  // namespace

struct WindowShell::Impl {
    WebProcessRestarts restarts;
    Runtime* runtime = nullptr;
    GtkWidget* window = nullptr;
    WebKitWebView* view = nullptr;
    WebKitWebContext* context = nullptr;
    WebKitUserContentManager* content = nullptr;
    std::shared_ptr<WindowPort> port;
    std::unique_ptr<PageEvents> events;
    std::unique_ptr<WebNotifications> notifications;
    PageRequestHandler handler;
    std::function<void()> closed;

    ~Impl() {
        if (window != nullptr) {
            g_signal_handlers_disconnect_by_data(window, this);
            gtk_widget_destroy(window);
        }
        if (content != nullptr) g_object_unref(content);
        if (context != nullptr) g_object_unref(context);
    }
};

namespace {

// The page's process ended (a crash, the system ending it for memory): the
// window would keep taking the pointer while showing nothing, so the page is
// loaded again, and after too many ends in a row the window lets input pass.
void on_web_process_ended(WebKitWebView* view, WebKitWebProcessTerminationReason reason, WebProcessRestarts& restarts,
                          WindowPort* port) {
    switch (restarts.on_process_ended(WebProcessRestarts::Clock::now())) {
        case WebProcessRestarts::Decision::reload:
            std::fprintf(stderr, "[TORVEL] The web process ended unexpectedly (reason %d); reloading the page\n",
                         static_cast<int>(reason));
            webkit_web_view_load_uri(view, kUiIndexUri);
            return;
        case WebProcessRestarts::Decision::give_up:
            std::fprintf(stderr,
                         "[TORVEL] The web process ended unexpectedly (reason %d), %zu times within %lld s; "
                         "no more reloads, the window no longer takes pointer input\n",
                         static_cast<int>(reason), WebProcessRestarts::kReloadLimit + 1,
                         static_cast<long long>(WebProcessRestarts::kWindow.count()));
            if (port != nullptr) (void)port->set_pointer_pass_through(true);
            return;
    }
}

}  // namespace

void WindowShell::prepare_process() {
    // The page's layers stay accelerated (the compositor keeps the pill's
    // shadow and glass translucent), but their contents are painted on the
    // processor: the pill is a few small layers, and painting them with the
    // GPU painter kept about 45 MB of buffers in the web process for nothing.
    // Whoever sets the variable themselves keeps their own choice.
    set_own_variable("WEBKIT_SKIA_ENABLE_CPU_RENDERING", "1");
    // Where no GPU driver is present, the layers are composited by the
    // software GL rasterizer, which by default hands every frame to a pool of
    // one thread per processor. For the pill's few small layers the hand-off
    // costs more than the drawing: while the media activity bars move, waking
    // that pool for every frame took as much processor time as all the rest of
    // the frame's work. Drawn in the compositing thread itself, a frame costs
    // half. GPU drivers do not read the variable; whoever sets it keeps theirs.
    set_own_variable("LP_NUM_THREADS", "0");
    // The script engine compiles a function to machine code once it has run
    // a few hundred times. Nearly all of the page's script runs only while it
    // starts and mounts, and the pill then ticks once a second, so that code
    // was compiled for nothing and kept: about 9 MB of the web process at
    // idle. Compiled only after tens of thousands of runs, what stays busy
    // still is, and idle costs the same. Whoever sets the variables keeps
    // their own.
    set_own_variable("JSC_thresholdForJITAfterWarmUp", kJitAfterRuns);
    set_own_variable("JSC_thresholdForJITSoon", kJitAfterRuns);
    // Past that first compiler, the engine recompiles what keeps running
    // with its optimizing compilers, and keeps their code and bookkeeping.
    // Each notification card made more of the page's code hot enough for
    // them: after ten notifications the web process held 5 MB more than with
    // the first compiler alone, and each later notification left about a
    // fifth more. The pill's work is the document's more than the script's:
    // idle, start-up, opening the panel and a notification cost the same
    // processor time without them. Whoever sets the variable keeps their own.
    set_own_variable("JSC_useDFGJIT", "false");
    // The script engine's collector frees old objects only in a full
    // collection, and a page's heap may grow to 32 MB before one, whatever
    // little is alive in it. The pill keeps a few megabytes alive, but its
    // polls leave objects that live long enough to grow old: while media
    // played, the web process grew by up to 0.6 MB a minute, for an hour and
    // more, until a full collection came. From 8 MB on, full collections come
    // while the heap is still small, and idle costs the same. Whoever sets
    // the variable keeps their own.
    set_own_variable("JSC_largeHeapSize", kFullCollectionFloorBytes);
    // The host's allocators behave as the web process's (see
    // allocator_tuning.hpp); the web process gets its module in create().
    tune_allocators();
    // A layer surface where the Wayland compositor offers one, else an X11
    // window (through XWayland in a Wayland session).
    choose_window_system();
}

std::expected<std::unique_ptr<WindowShell>, std::string> WindowShell::create(const WindowShellOptions& options,
                                                                            Runtime& runtime) {
    if (options.find_asset == nullptr) return std::unexpected(std::string("no UI assets to serve"));
    std::unique_ptr<WindowShell> shell(new WindowShell());
    shell->m_impl = std::make_unique<Impl>();
    Impl& impl = *shell->m_impl;
    impl.runtime = &runtime;

    // Local storage and caches persist in the data folder, so the page's
    // state survives restarts; WebKit creates the folders when it first writes.
    const std::string data_dir = (options.data_folder / "WebView").string();
    const std::string cache_dir = (options.data_folder / "WebView" / "cache").string();
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new("base-data-directory", data_dir.c_str(),
                                                                     "base-cache-directory", cache_dir.c_str(), nullptr);
    impl.context = webkit_web_context_new_with_website_data_manager(data);
    g_object_unref(data);
    if (const auto extensions = web_process_extensions_folder()) {
        webkit_web_context_set_web_extensions_directory(impl.context, extensions->c_str());
    } else {
        std::fprintf(stderr,
                     "[TORVEL] The web process's module %s was not found beside the program; the web process "
                     "runs without its allocator tuning and its script heap collections\n",
                     kWebProcessModule);
    }
    webkit_web_context_set_sandbox_enabled(impl.context, TRUE);
    // One local document: nothing to gain from a browser-sized memory cache.
    webkit_web_context_set_cache_model(impl.context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    register_ui_scheme(impl.context, options.find_asset);

    impl.content = webkit_user_content_manager_new();
    install_page_requests(impl.content, &impl.handler);

    WebKitSettings* settings = webkit_settings_new_with_settings(
        "enable-developer-extras", FALSE, "enable-write-console-messages-to-stdout", TRUE,
        "javascript-can-open-windows-automatically", FALSE, "enable-back-forward-navigation-gestures", FALSE, nullptr);
    impl.view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", impl.context, "user-content-manager",
                                             impl.content, "settings", settings, nullptr));
    g_object_unref(settings);
    g_signal_connect(impl.view, "decide-policy", G_CALLBACK(decide_policy), nullptr);
    // Browser zoom is off: whatever changes the zoom level, it goes back to 1.
    g_signal_connect(impl.view, "notify::zoom-level", G_CALLBACK(+[](WebKitWebView* view, GParamSpec*, gpointer) {
                         if (webkit_web_view_get_zoom_level(view) != 1.0) webkit_web_view_set_zoom_level(view, 1.0);
                     }),
                     nullptr);
    g_signal_connect(impl.view, "load-failed",
                     G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent, gchar* uri, GError* error, gpointer) -> gboolean {
                         std::fprintf(stderr, "[TORVEL] Failed to load %s: %s\n", uri, error->message);
                         return FALSE;
                     }),
                     nullptr);
    g_signal_connect(impl.view, "web-process-terminated",
                     G_CALLBACK(+[](WebKitWebView* view, WebKitWebProcessTerminationReason reason, Impl* self) {
                         on_web_process_ended(view, reason, self->restarts, self->port.get());
                     }),
                     &impl);

    impl.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWindow* window = GTK_WINDOW(impl.window);
    gtk_widget_set_name(impl.window, "main");
    gtk_window_set_role(window, "main");
    gtk_window_set_title(window, "TORVEL");
    gtk_window_set_decorated(window, FALSE);
    gtk_window_set_keep_above(window, TRUE);
    gtk_window_set_skip_taskbar_hint(window, TRUE);
    gtk_window_set_skip_pager_hint(window, TRUE);
    // It takes the focus when clicked, but appearing (at log-in, or started
    // from a menu while the user types elsewhere) leaves the focus where it is.
    gtk_window_set_accept_focus(window, TRUE);
    gtk_window_set_focus_on_map(window, FALSE);
    // Not resizable by the user; only the placement commands change the size.
    gtk_window_set_default_size(window, kWidth, kHeight);
    fix_window_size(window, kWidth, kHeight);
    const WindowSystem system = chosen_window_system();
    if (system == WindowSystem::layer_shell) {
        init_layer_surface(window, GTK_WIDGET(impl.view));
        // Without a size request of its own the web view leaves a layer
        // surface empty: the surface is configured but never drawn.
        gtk_widget_set_size_request(GTK_WIDGET(impl.view), kWidth, kHeight);
    }
    make_transparent(impl.window, impl.view);
    gtk_container_add(GTK_CONTAINER(impl.window), GTK_WIDGET(impl.view));
    g_signal_connect(impl.window, "key-press-event", G_CALLBACK(on_key_press), nullptr);
    g_signal_connect_swapped(impl.window, "destroy", G_CALLBACK(+[](Impl* self) {
                                 self->window = nullptr;
                                 if (self->closed) self->closed();
                             }),
                             &impl);

    impl.port = make_gtk_window_port(window);
    if (in_wayland_session()) {
        impl.port = make_wayland_window_port(std::move(impl.port), window, GTK_WIDGET(impl.view), system,
                                             WaylandToplevels::session());
    }
    impl.events = std::make_unique<PageEvents>(impl.view, runtime);
    impl.notifications = std::make_unique<WebNotifications>(window, impl.context, impl.view);

    gtk_widget_show_all(impl.window);
    gtk_widget_grab_focus(GTK_WIDGET(impl.view));
    return shell;
}

WindowShell::~WindowShell() = default;

std::shared_ptr<WindowPort> WindowShell::window_port() const {
    return m_impl->port;
}

EventSink& WindowShell::events() {
    return *m_impl->events;
}

void WindowShell::set_request_handler(PageRequestHandler handler) {
    m_impl->handler = std::move(handler);
}

void WindowShell::load_ui() {
    webkit_web_view_load_uri(m_impl->view, kUiIndexUri);
}

void WindowShell::on_closed(std::function<void()> closed) {
    m_impl->closed = std::move(closed);
}

}  // namespace torvel::linux_platform
