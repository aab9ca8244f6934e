#pragma once

#include <memory>

#include "core/json.hpp"
#include "platform/platform.hpp"
#include "platform/sim/sim_faults.hpp"

namespace torvel::sim {

// Concrete simulated ports; each facility declares its class in its own
// sim_*.hpp so tests and the dev host can script it directly.
class SimWindow;
class SimTray;
class SimAutostart;
class SimLauncher;
class SimAudio;
class SimBrightness;
class SimPower;
class SimSystemInfo;
class SimForeground;
class SimMedia;
class SimAlbumArt;
class SimNotifications;
class SimKeyProtection;
class SimHttp;

// Everything the simulated platform holds, in memory. Each port checks
// `faults` at every step it mirrors ("{facility}.{step}").
struct SimWorld {
    SimFaults faults;
    std::shared_ptr<SimWindow> window;
    std::shared_ptr<SimTray> tray;
    std::shared_ptr<SimAutostart> autostart;
    std::shared_ptr<SimLauncher> launcher;
    std::shared_ptr<SimAudio> audio;
    std::shared_ptr<SimBrightness> brightness;
    std::shared_ptr<SimPower> power;
    std::shared_ptr<SimSystemInfo> system_info;
    std::shared_ptr<SimForeground> foreground;
    std::shared_ptr<SimMedia> media;
    std::shared_ptr<SimAlbumArt> album_art;
    std::shared_ptr<SimNotifications> notifications;
    std::shared_ptr<SimKeyProtection> key_protection;
    std::shared_ptr<SimHttp> http;
};

// Builds a world with every simulated facility in its default state.
[[nodiscard]] std::shared_ptr<SimWorld> make_sim_world();
// The ports of a world, as the services see them.
[[nodiscard]] Platform make_sim_platform(const std::shared_ptr<SimWorld>& world);
// Applies a scenario document (or a part of one, while running) to a world.
// Sections are per facility ("window", "audio", ...) plus "faults"; a section
// that is absent leaves that facility as it is. Documented in docs/sim-scenario.md.
void apply_scenario(SimWorld& world, const Json& scenario);

}  // namespace torvel::sim
