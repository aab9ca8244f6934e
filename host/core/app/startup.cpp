#include "core/app/startup.hpp"

#include <gtk/gtk.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "core/app/platform_choice.hpp"
#include "core/app/setup_step.hpp"
#include "core/bridge.hpp"
#include "core/data_folder.hpp"

namespace torvel {

namespace {

int g_exit_code = 0;

[[noreturn]] void end_process(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

[[noreturn]] void fatal(const std::string& reason) {
    std::fprintf(stderr, "[TORVEL] Fatal: %s\n", reason.c_str());
    end_process(1);
}

}  // namespace

void quit_app(int exit_code) {
    g_exit_code = exit_code;
    gtk_main_quit();
}

void run_app(std::span<const CommandRow> commands, linux_platform::UiAssetFinder find_asset) {
    // Also picks the window system (a Wayland layer surface or X11) and logs which.
    linux_platform::WindowShell::prepare_process();
    g_set_prgname("torvel");
    g_set_application_name("TORVEL");
    if (!gtk_init_check(nullptr, nullptr)) fatal("cannot open the display");

    auto host = platform_from_environment();
    if (!host) fatal(host.error());
    Platform& platform = host->platform;
    const auto data_folder = resolve_data_folder();
    Runtime runtime;

    // The autostart facility is one of the platform's ports: it exists from
    // here on, and its commands switch the entry on and off when asked.

    auto shell = linux_platform::WindowShell::create({data_folder, find_asset}, runtime);
    if (!shell) fatal("cannot create the window: " + shell.error());
    // The application always shows the real window, also over the simulated platform.
    platform.window = (*shell)->window_port();

    Bridge bridge(commands, CommandContext{platform, (*shell)->events(), data_folder}, runtime);
    (*shell)->set_request_handler([&bridge](std::string command, Json args, std::function<void(CommandResult)> reply) {
        bridge.invoke(std::move(command), std::move(args), std::move(reply));
    });
    (*shell)->on_closed([] { quit_app(0); });
    (*shell)->load_ui();

    SetupContext setup{platform, (*shell)->events(), runtime, data_folder};
    if (auto ready = run_setup_step(setup); !ready) fatal(ready.error());

    gtk_main();
    end_process(g_exit_code);
}

}  // namespace torvel
