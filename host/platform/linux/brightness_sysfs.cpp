#include "platform/linux/brightness_sysfs.hpp"

#include <gio/gio.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <system_error>
#include <tuple>

#include "platform/linux/brightness_ddcutil.hpp"
#include "platform/linux/sysfs_files.hpp"

namespace torvel::linux_platform {
namespace {

namespace fs = std::filesystem;

constexpr int kLogindTimeoutMs = 1000;

// Firmware interfaces drive the panel most faithfully, then platform
// drivers, then raw hardware registers; the kernel documents that order.
int type_rank(const std::string& type) {
    if (type == "firmware") return 0;
    if (type == "platform") return 1;
    if (type == "raw") return 2;
    return 3;
}

// Asks logind to set the device's brightness for this session, which works
// without write access to the device file. Fails when there is no system
// bus, no logind or no session.
PlatformResult<void> set_through_logind(const std::string& device, std::uint64_t raw) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SYSTEM, nullptr, &error);
    if (bus == nullptr) {
        PlatformError failure{error != nullptr ? static_cast<std::uint32_t>(error->code) : 0u,
                              error != nullptr ? error->message : "no system bus"};
        g_clear_error(&error);
        return std::unexpected(failure);
    }
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.login1", "/org/freedesktop/login1/session/auto", "org.freedesktop.login1.Session",
        "SetBrightness", g_variant_new("(ssu)", "backlight", device.c_str(), static_cast<guint32>(raw)), nullptr,
        G_DBUS_CALL_FLAGS_NO_AUTO_START, kLogindTimeoutMs, nullptr, &error);
    g_object_unref(bus);
    if (reply == nullptr) {
        PlatformError failure{error != nullptr ? static_cast<std::uint32_t>(error->code) : 0u,
                              error != nullptr ? error->message : "SetBrightness failed"};
        g_clear_error(&error);
        return std::unexpected(failure);
    }
    g_variant_unref(reply);
    return {};
}

class Backlight : public BrightnessDisplay {
public:
    Backlight(fs::path folder, std::uint64_t maximum) : m_folder(std::move(folder)), m_maximum(maximum) {}

    PlatformResult<std::uint32_t> read_percent() override {
        auto raw = read_number(m_folder / "actual_brightness");
        if (!raw) raw = read_number(m_folder / "brightness");
        if (!raw) return std::unexpected(raw.error());
        const std::uint64_t clamped = std::min(*raw, m_maximum);
        return static_cast<std::uint32_t>((clamped * 100 + m_maximum / 2) / m_maximum);
    }

    PlatformResult<void> set_percent(std::uint32_t percent) override {
        const std::uint64_t raw = (static_cast<std::uint64_t>(std::min(percent, 100u)) * m_maximum + 50) / 100;
        // A test tree stands in for a device logind does not know, so it is
        // always written directly.
        if (!sysfs_root_overridden() && set_through_logind(m_folder.filename().string(), raw)) {
            return {};
        }
        return write_attribute(m_folder / "brightness", std::to_string(raw));
    }

private:
    fs::path m_folder;
    std::uint64_t m_maximum;
};

class LinuxBrightnessPort : public BrightnessPort {
public:
    std::vector<BrightnessDisplayItem> library_displays() override {
        struct Found {
            int rank;
            std::string name;
            fs::path folder;
        };
        std::vector<Found> found;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(sysfs_root() / "class" / "backlight", error)) {
            const std::string type = read_attribute(entry.path() / "type").value_or("");
            found.push_back(Found{type_rank(type), entry.path().filename().string(), entry.path()});
        }
        std::sort(found.begin(), found.end(),
                  [](const Found& a, const Found& b) { return std::tie(a.rank, a.name) < std::tie(b.rank, b.name); });
        std::vector<BrightnessDisplayItem> items;
        for (const auto& device : found) {
            auto maximum = read_number(device.folder / "max_brightness");
            if (!maximum) {
                items.emplace_back(std::unexpected(maximum.error()));
            } else if (*maximum == 0) {
                items.emplace_back(std::unexpected(errno_error(ERANGE)));
            } else {
                items.emplace_back(std::make_unique<Backlight>(device.folder, *maximum));
            }
        }
        return items;
    }

    // The DDC/CI monitors that show the foreground window's monitor, matched
    // by EDID with what the display server reports for that monitor.
    PlatformResult<std::uint32_t> physical_monitor_count() override { return m_ddc.count(); }

    PlatformResult<std::vector<std::unique_ptr<PhysicalMonitor>>> physical_monitors(std::uint32_t count) override {
        return m_ddc.open(count);
    }

private:
    DdcutilMonitors m_ddc{foreground_monitor_edid};
};

}  // namespace

std::shared_ptr<BrightnessPort> make_linux_brightness_port() {
    return std::make_shared<LinuxBrightnessPort>();
}

}  // namespace torvel::linux_platform
