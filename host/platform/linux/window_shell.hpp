#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/command.hpp"
#include "core/event_sink.hpp"
#include "core/runtime.hpp"
#include "core/ui_assets.hpp"
#include "platform/window_port.hpp"

namespace torvel::linux_platform {

using UiAssetFinder = std::optional<UiAsset> (*)(std::string_view path);

// Receives one request from the page; `reply` must be called exactly once, on the main thread.
using PageRequestHandler =
    std::function<void(std::string command, Json args, std::function<void(CommandResult)> reply)>;

struct WindowShellOptions {
    // The web view keeps its local storage and cache below this folder.
    std::filesystem::path data_folder;
    UiAssetFinder find_asset = nullptr;
};

// The overlay window "main": a GTK window holding a WebKit web view that
// shows the embedded UI, carries the page's requests to a handler and the
// host's events to the page. Lives on the main thread; GTK must be initialised.
class WindowShell {
public:
    // Settles the web engine's process-wide choices, which its child processes
    // inherit, and the window system GTK opens. Call it first thing, before
    // GTK starts and before any thread exists.
    static void prepare_process();
    [[nodiscard]] static std::expected<std::unique_ptr<WindowShell>, std::string> create(
        const WindowShellOptions& options, Runtime& runtime);
    ~WindowShell();
    WindowShell(const WindowShell&) = delete;
    WindowShell& operator=(const WindowShell&) = delete;

    // The window port of this window, for the placement commands.
    [[nodiscard]] std::shared_ptr<WindowPort> window_port() const;
    // Delivers events to the page; callable from any thread.
    [[nodiscard]] EventSink& events();
    // Where the page's requests go; set before load_ui().
    void set_request_handler(PageRequestHandler handler);
    // Starts loading index.html; does not wait for it.
    void load_ui();
    // Called once when the window has been closed (Alt+F4, the window manager, ...).
    void on_closed(std::function<void()> closed);

private:
    WindowShell() = default;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace torvel::linux_platform
