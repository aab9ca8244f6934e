// torvel-devhost: the app's command table and bridge behind a loopback HTTP
// server, so the UI can run in an ordinary browser and tests can drive it.
#include <glib-unix.h>

#include <csignal>
#include <cstdio>

#include "app/linux/platform_choice.hpp"
#include "app/linux/process_exit.hpp"
#include "core/bridge.hpp"
#include "core/data_folder.hpp"
#include "devhost/devhost_config.hpp"
#include "devhost/devhost_server.hpp"
#include "devhost/recording_window.hpp"
#include "devhost/socket_events.hpp"
#include "notifications/notification_startup.hpp"
#include "platform/linux/main_loop_glib.hpp"
#include "system/capabilities_watch.hpp"
#include "prism/api_key_store.hpp"

using namespace torvel;

namespace {

gboolean quit_loop(gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main() {
    // Before any thread or child process exists.
    prism::take_api_key_variable();
    auto config = devhost::read_devhost_config(devhost::process_environment);
    if (!config) fatal(config.error());

    // The same platform choice as the app: the simulated world (scripted by
    // the scenario file and the /sim endpoints), or this desktop's real
    // services. There is no overlay window here, so on Linux the window port
    // only records what it is asked to do.
    auto host = platform_from_environment();
    if (!host) fatal(host.error());
    Platform& platform = host->platform;
    if (!platform.window) platform.window = devhost::make_recording_window();

    const auto data_folder =
        resolve_data_folder(host->sim_world ? DataFolderUse::simulated_platform : DataFolderUse::real_platform);
    linux_platform::GlibMainLoop main_loop;
    Runtime runtime(main_loop);
    devhost::SocketEvents events(runtime);
    Bridge bridge(command_table(), CommandContext{platform, events, data_folder}, runtime);
    std::optional<devhost::SimControlContext> controls;
    if (host->sim_world) controls.emplace(devhost::SimControlContext{*host->sim_world, events});
    devhost::DevhostServer server(bridge, events, controls);

    auto port = server.listen(config->port, config->token);
    if (!port) fatal(port.error());

    // The one line on standard output: scripts read the URL (and the token) from it.
    std::printf("%s\n", server.url().c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "[TORVEL] Dev host on the %s platform, data folder %s\n", platform.name.c_str(),
                 data_folder.string().c_str());

    // As in the app's setup step: new notifications reach the page as events.
    start_notification_listener(platform, events);
    // As in the app: the facilities are probed off the main loop, and again now and then.
    system::CapabilitiesWatch capabilities(platform, events);

    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_unix_signal_add(SIGINT, quit_loop, loop);
    g_unix_signal_add(SIGTERM, quit_loop, loop);
    g_main_loop_run(loop);

    // As in the app, nothing is saved at exit, and a worker command still
    // blocked (a scripted hang, a slow service) is not waited for.
    end_process(0);
}
