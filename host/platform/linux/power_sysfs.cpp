/*
 * Builds a power status by walking the power_supply folder, sorting entries by their type file,
 * and then asking the system bus for the active profile. Mains entries feed only the line status,
 * while batteries are collected first, because their charge can be combined only after the walk.
 * Unreadable attributes fall back to defaults, but a folder that fails to open for a reason other
 * than absence fails the whole call. The port keeps no state between calls.
 */
#include "platform/linux/power_sysfs.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/linux/sysfs_files.hpp"

namespace torvel::linux_platform {
namespace {

namespace fs = std::filesystem;

// The status command runs on the main thread, so the daemon gets little time.
constexpr int kProfileTimeoutMs = 300;

struct Battery {
    std::optional<std::uint64_t> capacity;  // percent, as the driver reports it
    // Remaining and full charge in one unit (energy or charge), when known.
    std::optional<std::pair<std::uint64_t, std::uint64_t>> level;
    // Tells the unit of level and means something only when level is set; combined_percent
    // compares it so that energy is never added to charge.
    bool energy_units = false;
    bool charging = false;
};

std::optional<Battery> read_battery(const fs::path& folder) {
    // Batteries of attached devices (mice, headsets) are not the system's,
    // and an empty slot reports present = 0.
    if (read_attribute(folder / "scope").value_or("") == "Device") return std::nullopt;
    // A missing file reads as "1", so a driver without this attribute keeps its battery.
    if (read_attribute(folder / "present").value_or("1") == "0") return std::nullopt;
    Battery battery;
    if (auto capacity = read_number(folder / "capacity")) battery.capacity = std::min<std::uint64_t>(*capacity, 100);
    auto energy_now = read_number(folder / "energy_now");
    auto energy_full = read_number(folder / "energy_full");
    auto charge_now = read_number(folder / "charge_now");
    auto charge_full = read_number(folder / "charge_full");
    // Energy wins when both pairs exist. A full value of 0 is rejected because it becomes a
    // divisor later.
    if (energy_now && energy_full && *energy_full > 0) {
        battery.level = std::pair{*energy_now, *energy_full};
        battery.energy_units = true;
    } else if (charge_now && charge_full && *charge_full > 0) {
        battery.level = std::pair{*charge_now, *charge_full};
    }
    // Just the exact word counts, so "Full" and "Not charging" both read as not charging.
    battery.charging = read_attribute(folder / "status").value_or("") == "Charging";
    return battery;
}

// Prefers the driver's own figure. Otherwise 21000000 of 50000000 gives 0.42 and so 42; the clamp
// holds a reading above full at 100.
std::optional<std::uint64_t> percent_of(const Battery& battery) {
    if (battery.capacity) return battery.capacity;
    if (battery.level) {
        const double ratio = static_cast<double>(battery.level->first) / static_cast<double>(battery.level->second);
        return static_cast<std::uint64_t>(std::lround(std::clamp(ratio, 0.0, 1.0) * 100.0));
    }
    return std::nullopt;
}

// Several batteries read as one: by their combined charge when all report it
// in the same unit, else as the mean of the percentages that are known.
std::uint8_t combined_percent(const std::vector<Battery>& batteries) {
    // A single battery skips this, so that its reported capacity is used before the ratio of its
    // level.
    if (batteries.size() > 1) {
        const bool same_units = std::all_of(batteries.begin(), batteries.end(), [&](const Battery& b) {
            return b.level && b.energy_units == batteries.front().energy_units;
        });
        if (same_units) {
            // Summing weighs each battery by its size: 10 of 50 and 90 of 100 give 100 of 150, so
            // 67, where the mean of 20 and 90 would be 55.
            double now = 0;
            double full = 0;
            for (const auto& battery : batteries) {
                now += static_cast<double>(battery.level->first);
                full += static_cast<double>(battery.level->second);
            }
            return static_cast<std::uint8_t>(std::lround(std::clamp(now / full, 0.0, 1.0) * 100.0));
        }
    }
    std::uint64_t sum = 0;
    std::uint64_t known = 0;
    for (const auto& battery : batteries) {
        if (auto percent = percent_of(battery)) {
            sum += *percent;
            ++known;
        }
    }
    if (known == 0) return SystemPowerStatus::kUnknownPercent;
    // Adding half the count rounds to the nearest whole: 57 and 58 sum to 115, and (115 + 1) / 2
    // is 58.
    return static_cast<std::uint8_t>((sum + known / 2) / known);
}

// The bus name doubles as the interface name. An absent daemon is not started, and an error, a
// timeout or a value that is not a string gives no profile.
std::optional<std::string> active_profile(GDBusConnection* bus, const char* name, const char* path) {
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        bus, name, path, "org.freedesktop.DBus.Properties", "Get", g_variant_new("(ss)", name, "ActiveProfile"),
        G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, kProfileTimeoutMs, nullptr, &error);
    if (reply == nullptr) {
        g_clear_error(&error);
        return std::nullopt;
    }
    GVariant* value = nullptr;
    // Hands out a new reference to the inner value, so both it and the reply are released below.
    g_variant_get(reply, "(v)", &value);
    std::optional<std::string> profile;
    if (value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_STRING)) {
        profile = g_variant_get_string(value, nullptr);
    }
    if (value != nullptr) g_variant_unref(value);
    g_variant_unref(reply);
    return profile;
}

// Battery saver is the power-profiles daemon's "power-saver" profile; no
// system bus or no daemon reads as off.
bool battery_saver_on() {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (bus == nullptr) {
        g_clear_error(&error);
        return false;
    }
    auto profile = active_profile(bus, "org.freedesktop.UPower.PowerProfiles", "/org/freedesktop/UPower/PowerProfiles");
    // The older name is asked only when the newer gave nothing, so the two calls together wait at
    // most 600 ms.
    if (!profile) profile = active_profile(bus, "net.hadess.PowerProfiles", "/net/hadess/PowerProfiles");
    g_object_unref(bus);
    return profile == "power-saver";
}

class SysfsPowerPort : public PowerPort {
public:
    PlatformResult<SystemPowerStatus> system_power_status() override {
        const fs::path folder = sysfs_root() / "class" / "power_supply";
        SystemPowerStatus status;
        std::vector<Battery> batteries;
        bool mains_known = false;
        bool mains_online = false;
        std::error_code error;
        fs::directory_iterator entries(folder, error);
        // A machine whose kernel lists no power supplies has no battery.
        if (error && error != std::errc::no_such_file_or_directory) {
            return std::unexpected(errno_error(error.value()));
        }
        // A folder that was not found skips the loop through the error test. An error while
        // stepping ends the walk and keeps what was read so far.
        for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
            const fs::path supply = entries->path();
            const std::string type = read_attribute(supply / "type").value_or("");
            if (type == "Mains") {
                // An adapter whose state cannot be read leaves the line status as it was; among
                // several, one that is online is enough.
                if (const auto online = read_attribute(supply / "online")) {
                    mains_known = true;
                    mains_online = mains_online || *online == "1";
                }
            } else if (type == "Battery") {
                if (auto battery = read_battery(supply)) batteries.push_back(*battery);
            }
        }
        // 255 stands for unknown: no mains supply reported its state.
        status.ac_line_status = mains_known ? (mains_online ? 1 : 0) : 255;
        if (batteries.empty()) {
            status.battery_flag = SystemPowerStatus::kNoSystemBattery;
            status.battery_life_percent = SystemPowerStatus::kUnknownPercent;
        } else {
            const bool charging =
                std::any_of(batteries.begin(), batteries.end(), [](const Battery& b) { return b.charging; });
            status.battery_flag = charging ? SystemPowerStatus::kBatteryCharging : 0;
            status.battery_life_percent = combined_percent(batteries);
        }
        status.system_status_flag = battery_saver_on() ? SystemPowerStatus::kBatterySaverOn : 0;
        return status;
    }
};

}  // namespace

std::shared_ptr<PowerPort> make_linux_power_port() {
    return std::make_shared<SysfsPowerPort>();
}

}  // namespace torvel::linux_platform
