/*
 * Turns the service records into JSON objects. The keys are a contract with the reader and follow
 * two styles: load, foreground and capabilities use camel case, the other records snake case, so a
 * key cannot be derived from the member name by one rule. Fields go out in the order they are
 * assigned, and tests compare the resulting text, so moving a line changes the output.
 */
#include "system/system_records.hpp"

#include <fmt/format.h>

#include <cmath>
#include <string>

namespace torvel::system {
namespace {

// A 32-bit float goes on the wire as its shortest decimal form (0.3, not
// 0.30000001192092896), which is what the reader of a 32-bit field expects.
double wire_float(float value) {
    // JSON has no form for NaN or infinity, so both become 0.
    if (!std::isfinite(value)) {
        return 0.0;
    }
    // The shortest digits that identify the float are parsed again as a double: 12.3f gives 12.3,
    // where a plain widening would give 12.300000190734863.
    return std::stod(fmt::format("{}", value));
}

}  // namespace

Json to_json(const VolumeState& state) {
    Json out = Json::object();
    out["level"] = state.level;
    out["is_muted"] = state.is_muted;
    return out;
}

Json to_json(const AudioDeviceRecord& device) {
    Json out = Json::object();
    out["id"] = device.id;
    out["name"] = device.name;
    out["is_default"] = device.is_default;
    return out;
}

Json to_json(const AudioSessionRecord& session) {
    Json out = Json::object();
    // This id is text while process_id below is a number, even where both show the same digits.
    out["session_id"] = session.session_id;
    out["app_name"] = session.app_name;
    out["process_id"] = session.process_id;
    out["volume"] = wire_float(session.volume);
    out["is_muted"] = session.is_muted;
    out["is_active"] = session.is_active;
    return out;
}

Json to_json(const BrightnessState& state) {
    // An unsupported display still gets level and range, so a reader must look at is_supported
    // first.
    Json out = Json::object();
    out["level"] = state.level;
    out["min"] = state.min;
    out["max"] = state.max;
    out["is_supported"] = state.is_supported;
    return out;
}

Json to_json(const BatteryState& state) {
    Json out = Json::object();
    out["percent"] = state.percent;
    out["is_charging"] = state.is_charging;
    out["is_battery_saver"] = state.is_battery_saver;
    out["has_battery"] = state.has_battery;
    return out;
}

Json to_json(const SystemLoad& load) {
    Json out = Json::object();
    out["cpuPercent"] = wire_float(load.cpu_percent);
    // The memory sizes are whole numbers and need no wire_float, unlike the two percentages.
    out["memUsedMb"] = load.mem_used_mb;
    out["memTotalMb"] = load.mem_total_mb;
    out["memPercent"] = wire_float(load.mem_percent);
    return out;
}

Json to_json(const ForegroundApp& app) {
    Json out = Json::object();
    out["title"] = app.title;
    out["processName"] = app.process_name;
    out["available"] = app.available;
    return out;
}

Json to_json(const PlatformCapabilities& capabilities) {
    Json out = Json::object();
    out["platform"] = capabilities.platform;
    out["mediaSession"] = capabilities.media_session;
    out["mediaControls"] = capabilities.media_controls;
    out["notifications"] = capabilities.notifications;
    out["audioDevices"] = capabilities.audio_devices;
    out["perAppMixer"] = capabilities.per_app_mixer;
    out["battery"] = capabilities.battery;
    out["brightness"] = capabilities.brightness;
    return out;
}

}  // namespace torvel::system
