/*
 * Builds the simulated machine, hands it out as a Platform and scripts it from JSON.
 * make_sim_world creates a SimWorld and fills it with the simulated ports; make_sim_platform then
 * passes those same port objects on, so a change made through the world shows up behind the
 * Platform. apply_scenario changes the ports in place and can therefore run before or after the
 * Platform is made. It needs a world whose ports are already set, because it calls load through
 * their pointers without checking them.
 */
#include "platform/sim/sim_world.hpp"

#include "platform/sim/sim_album_art.hpp"
#include "platform/sim/sim_audio.hpp"
#include "platform/sim/sim_autostart.hpp"
#include "platform/sim/sim_brightness.hpp"
#include "platform/sim/sim_foreground.hpp"
#include "platform/sim/sim_http.hpp"
#include "platform/sim/sim_key_protection.hpp"
#include "platform/sim/sim_launcher.hpp"
#include "platform/sim/sim_media.hpp"
#include "platform/sim/sim_notifications.hpp"
#include "platform/sim/sim_power.hpp"
#include "platform/sim/sim_system_info.hpp"
#include "platform/sim/sim_tray.hpp"
#include "platform/sim/sim_window.hpp"

namespace torvel::sim {

// SimPower, SimSystemInfo and SimTray keep a reference to world->faults, and SimNotifications
// keeps one to the world itself, so the world must outlive every use of these ports.
std::shared_ptr<SimWorld> make_sim_world() {
    auto world = std::make_shared<SimWorld>();
    world->window = std::make_shared<SimWindow>(world->faults);
    world->key_protection = std::make_shared<SimKeyProtection>(world->faults);
    world->http = std::make_shared<SimHttp>(world->faults);
    world->audio = std::make_shared<SimAudio>(world->faults);
    world->brightness = std::make_shared<SimBrightness>(world->faults);
    world->power = std::make_shared<SimPower>(world->faults);
    world->system_info = std::make_shared<SimSystemInfo>(world->faults);
    world->foreground = std::make_shared<SimForeground>(world->faults);
    world->media = std::make_shared<SimMedia>(*world);
    world->album_art = std::make_shared<SimAlbumArt>(*world);
    world->notifications = std::make_shared<SimNotifications>(*world);
    world->launcher = std::make_shared<SimLauncher>(*world);
    world->tray = std::make_shared<SimTray>(world->faults);
    world->autostart = std::make_shared<SimAutostart>(world->faults);
    return world;
}

// The Platform is given the ports but not the world, so the caller has to hold on to its own world
// pointer while the ports are in use.
Platform make_sim_platform(const std::shared_ptr<SimWorld>& world) {
    Platform platform;
    platform.name = "sim";
    platform.window = world->window;
    platform.key_protection = world->key_protection;
    platform.http = world->http;
    platform.audio = world->audio;
    platform.brightness = world->brightness;
    platform.power = world->power;
    platform.system_info = world->system_info;
    platform.foreground = world->foreground;
    platform.media = world->media;
    platform.album_art = world->album_art;
    platform.notifications = world->notifications;
    platform.launcher = world->launcher;
    platform.tray = world->tray;
    platform.autostart = world->autostart;
    return platform;
}

// A missing section leaves its facility as it is, so scenarios can be applied one after another:
// {"power": {"percent": 20}} touches the power port alone. A scenario that is not an object
// changes nothing.
void apply_scenario(SimWorld& world, const Json& scenario) {
    if (!scenario.is_object()) return;
    // Faults go in first so that they are in place while the sections load; loading notifications,
    // for one, reports the added ones to subscribers, who may call the ports in turn.
    if (auto faults = scenario.find("faults"); faults != scenario.end()) {
        world.faults.load(*faults);
    }
    if (auto s = scenario.find("window"); s != scenario.end()) world.window->load(*s);
    if (auto s = scenario.find("key_protection"); s != scenario.end()) world.key_protection->load(*s);
    if (auto s = scenario.find("http"); s != scenario.end()) world.http->load(*s);
    if (auto s = scenario.find("audio"); s != scenario.end()) world.audio->load(*s);
    if (auto s = scenario.find("brightness"); s != scenario.end()) world.brightness->load(*s);
    if (auto s = scenario.find("power"); s != scenario.end()) world.power->load(*s);
    if (auto s = scenario.find("system"); s != scenario.end()) world.system_info->load(*s);
    if (auto s = scenario.find("foreground"); s != scenario.end()) world.foreground->load(*s);
    if (auto s = scenario.find("media"); s != scenario.end()) world.media->load(*s);
    if (auto s = scenario.find("album_art"); s != scenario.end()) world.album_art->load(*s);
    if (auto s = scenario.find("notifications"); s != scenario.end()) world.notifications->load(*s);
    if (auto s = scenario.find("launcher"); s != scenario.end()) world.launcher->load(*s);
    if (auto s = scenario.find("autostart"); s != scenario.end()) world.autostart->load(*s);
}

}  // namespace torvel::sim
