// torvel-devhost: the app's command table and bridge behind a loopback HTTP
// server, so the UI can run in an ordinary browser and tests can drive it.
#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <memory>

#include "core/bridge.hpp"
#include "core/data_folder.hpp"
#include "devhost/devhost_config.hpp"
#include "devhost/devhost_server.hpp"
#include "devhost/recording_window.hpp"
#include "devhost/scenario_file.hpp"
#include "devhost/socket_events.hpp"
#include "platform/linux/linux_platform.hpp"
#include "platform/sim/sim_world.hpp"

using namespace torvel;

namespace {

int fail(const std::string& text) {
    std::fprintf(stderr, "[TORVEL] %s\n", text.c_str());
    return 1;
}

gboolean quit_loop(gpointer loop) {
    g_main_loop_quit(static_cast<GMainLoop*>(loop));
    return G_SOURCE_CONTINUE;
}

}  // namespace

int main() {
    auto config = devhost::read_devhost_config(devhost::process_environment);
    if (!config) return fail(config.error());

    // The platform the commands run against: the simulated world (scripted by
    // the scenario file and the /sim endpoints), or this desktop's real
    // services with a window that only records what it is asked to do.
    std::shared_ptr<sim::SimWorld> world;
    Platform platform;
    if (config->platform == devhost::PlatformChoice::simulated) {
        world = sim::make_sim_world();
        if (config->scenario) {
            auto scenario = devhost::read_scenario_file(*config->scenario);
            if (!scenario) return fail(scenario.error());
            sim::apply_scenario(*world, *scenario);
        }
        platform = sim::make_sim_platform(world);
    } else {
        platform = linux_platform::make_linux_platform();
        platform.window = devhost::make_recording_window();
    }

    auto runtime = std::make_unique<Runtime>();
    devhost::SocketEvents events(*runtime);
    Bridge bridge(command_table(), CommandContext{platform, events, resolve_data_folder()}, *runtime);
    std::optional<devhost::SimControlContext> controls;
    if (world) controls.emplace(devhost::SimControlContext{*world, events});
    devhost::DevhostServer server(bridge, events, controls);

    auto port = server.listen(config->port, config->token);
    if (!port) return fail(port.error());

    // The one line on standard output: scripts read the URL (and the token) from it.
    std::printf("%s\n", server.url().c_str());
    std::fflush(stdout);
    std::fprintf(stderr, "[TORVEL] Dev host on the %s platform, data folder %s\n", platform.name.c_str(),
                 resolve_data_folder().string().c_str());

    GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
    g_unix_signal_add(SIGINT, quit_loop, loop);
    g_unix_signal_add(SIGTERM, quit_loop, loop);
    g_main_loop_run(loop);
    g_main_loop_unref(loop);

    // Worker commands still running refer to the bridge; the pool is joined
    // while everything they may touch is still alive.
    runtime.reset();
    return 0;
}
