#include "app/linux/startup.hpp"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>

#include "app/linux/platform_choice.hpp"
#include "app/linux/process_exit.hpp"
#include "app/linux/setup_step.hpp"
#include "core/bridge.hpp"
#include "core/data_folder.hpp"
#include "core/desktop_actions.hpp"
#include "platform/app_instance_port.hpp"
#include "platform/linux/desktop_session.hpp"
#include "platform/linux/main_loop_glib.hpp"
#include "system/capabilities_watch.hpp"

namespace torvel {

namespace {

int g_exit_code = 0;

}  // namespace

void quit_app(int exit_code) {
    g_exit_code = exit_code;
    gtk_main_quit();
}

void run_app(std::span<const CommandRow> commands, linux_platform::UiAssetFinder find_asset) {
    // Also picks the window system (a Wayland layer surface or X11) and logs which.
    linux_platform::WindowShell::prepare_process();
    // The program name is the window class, which desktops match to the launcher entry.
    g_set_prgname(kDesktopEntryId);
    g_set_application_name("TORVEL");
    if (!gtk_init_check(nullptr, nullptr)) fatal("cannot open the display");

    auto host = platform_from_environment();
    if (!host) fatal(host.error());
    Platform& platform = host->platform;

    // One TORVEL per desktop session: a later start hands over to the running
    // one (which toggles its panel) and ends before showing anything.
    linux_platform::attach_desktop_session(platform, quit_app);
    if (auto role = platform.instance->claim(desktop_action_names()); !role) {
        std::fprintf(stderr, "[TORVEL] Running without single-instance handling: %s\n", role.error().describe().c_str());
    } else if (*role == InstanceRole::handed_over) {
        std::fputs("[TORVEL] TORVEL is already running in this session; it was asked to show itself\n", stderr);
        end_process(0);
    }
    const auto data_folder =
        resolve_data_folder(host->sim_world ? DataFolderUse::simulated_platform : DataFolderUse::real_platform);
    linux_platform::GlibMainLoop main_loop;
    Runtime runtime(main_loop);

    auto shell = linux_platform::WindowShell::create({data_folder, find_asset}, runtime);
    if (!shell) fatal("cannot create the window: " + shell.error());
    // The application always shows the real window, also over the simulated platform.
    platform.window = (*shell)->window_port();

    Bridge bridge(commands, CommandContext{platform, (*shell)->events(), data_folder}, runtime);
    (*shell)->set_request_handler([&bridge](std::string command, Json args, std::function<void(CommandResult)> reply) {
        bridge.invoke(std::move(command), std::move(args), std::move(reply));
    });
    (*shell)->on_closed([] { quit_app(0); });
    EventSink& events = (*shell)->events();
    platform.instance->set_requests(InstanceRequests{
        [&events] { handle_second_start(events); },
        // "quit" answers the launcher first, then ends.
        [&events, &platform](std::string_view action) {
            handle_desktop_action(action, events, [&platform](int) { platform.instance->quit_soon(); });
        },
    });
    // The facilities are probed off the main thread while the page loads, and again now and then.
    system::CapabilitiesWatch capabilities(platform, (*shell)->events());
    (*shell)->load_ui();

    SetupContext setup{platform, (*shell)->events(), runtime, data_folder};
    if (auto ready = run_setup_step(setup); !ready) fatal(ready.error());

    gtk_main();
    end_process(g_exit_code);
}

}  // namespace torvel
