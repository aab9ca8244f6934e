/*
 * Holds the plain records that services fill and commands serialise, together with the result type
 * of services that can fail. The defaults matter: the foreground and load services return an
 * untouched record when they have nothing to read. A field added here stays off the wire until the
 * matching to_json writes it.
 */
#pragma once

#include <cstdint>
#include <expected>
#include <string>

#include "core/json.hpp"

namespace torvel::system {

// A service answer: the record, or the user-facing error text.
template <typename T>
using ServiceResult = std::expected<T, std::string>;

struct VolumeState {
    // A whole percentage: a device volume of 0.25 is 25 here.
    std::uint32_t level = 0;
    bool is_muted = false;
};

struct AudioDeviceRecord {
    std::string id;
    std::string name;
    bool is_default = false;
};

struct AudioSessionRecord {
    std::string session_id;
    std::string app_name;
    std::uint32_t process_id = 0;
    // A scalar with 1.0 as full, not a percentage.
    float volume = 1.0f;
    bool is_muted = false;
    bool is_active = false;
};

struct BrightnessState {
    // A percentage of the way from min to max, not the raw reading.
    std::uint32_t level = 100;
    std::uint32_t min = 0;
    std::uint32_t max = 100;
    bool is_supported = false;
};

struct BatteryState {
    std::uint32_t percent = 0;
    bool is_charging = false;
    bool is_battery_saver = false;
    bool has_battery = false;
};

struct SystemLoad {
    float cpu_percent = 0.0f;
    // Counted in units of 2^20 bytes, rounded down.
    std::uint64_t mem_used_mb = 0;
    std::uint64_t mem_total_mb = 0;
    float mem_percent = 0.0f;
};

struct ForegroundApp {
    std::string title;
    std::string process_name;
    // False when no window could be read; a window with an empty title still has true.
    bool available = false;
};

struct PlatformCapabilities {
    std::string platform;
    bool media_session = false;
    bool media_controls = false;
    bool notifications = false;
    bool audio_devices = false;
    bool per_app_mixer = false;
    bool battery = false;
    bool brightness = false;
};

// Wire forms, fields in the order the command table lists them.
[[nodiscard]] Json to_json(const VolumeState& state);
[[nodiscard]] Json to_json(const AudioDeviceRecord& device);
[[nodiscard]] Json to_json(const AudioSessionRecord& session);
[[nodiscard]] Json to_json(const BrightnessState& state);
[[nodiscard]] Json to_json(const BatteryState& state);
[[nodiscard]] Json to_json(const SystemLoad& load);
[[nodiscard]] Json to_json(const ForegroundApp& app);
[[nodiscard]] Json to_json(const PlatformCapabilities& capabilities);

}  // namespace torvel::system
