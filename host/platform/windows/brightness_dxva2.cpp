/*
 * Reads and sets brightness through the handles dxva2 gives out for the physical monitors behind
 * one HMONITOR. A caller gets the number from physical_monitor_count, passes it to
 * physical_monitors and then works on the returned objects, which own one handle each. Both calls
 * look up the target monitor afresh, so the answer follows the foreground window.
 */
#include "platform/windows/brightness_dxva2.hpp"

#include <windows.h>
// After windows.h: the monitor configuration headers rely on its types.
#include <highlevelmonitorconfigurationapi.h>
#include <physicalmonitorenumerationapi.h>

#include "platform/windows/com_object.hpp"
#include "platform/windows/win32_error.hpp"

namespace torvel::windows_platform {

namespace {

// Copying is deleted because a second owner would destroy the same monitor handle again.
class Dxva2Monitor : public PhysicalMonitor {
public:
    explicit Dxva2Monitor(HANDLE handle) : m_handle(handle) {}
    Dxva2Monitor(const Dxva2Monitor&) = delete;
    Dxva2Monitor& operator=(const Dxva2Monitor&) = delete;
    // A failure to give the handle back is of no use to anyone.
    ~Dxva2Monitor() override { (void)DestroyPhysicalMonitor(m_handle); }

    PlatformResult<MonitorBrightness> brightness() override {
        DWORD minimum = 0;
        DWORD current = 0;
        DWORD maximum = 0;
        if (!GetMonitorBrightness(m_handle, &minimum, &current, &maximum)) return last_error_failure<MonitorBrightness>();
        return MonitorBrightness{minimum, current, maximum};
    }
    // raw is on the monitor's own scale, between the minimum and maximum that brightness()
    // reports: on a scale of 0 to 80, half brightness is 40.
    PlatformResult<void> set_brightness(std::uint32_t raw) override {
        if (!SetMonitorBrightness(m_handle, raw)) return last_error_failure();
        return {};
    }

private:
    HANDLE m_handle;
};

// The monitor that holds the foreground window, else the primary one.
HMONITOR target_monitor() {
    if (HWND window = GetForegroundWindow(); window != nullptr) {
        // The flag also covers a window that lies on no monitor, for example one moved off screen.
        return MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY);
    }
    // The primary monitor has its top left corner at (0, 0), so this point picks it.
    return MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
}

class Dxva2Brightness : public BrightnessPort {
public:
    std::vector<BrightnessDisplayItem> library_displays() override {
        // The first step of both brightness commands.
        join_multithreaded_apartment();
        return {};
    }

    // One HMONITOR can stand for several physical monitors, for instance when displays are
    // mirrored.
    PlatformResult<std::uint32_t> physical_monitor_count() override {
        DWORD count = 0;
        if (!GetNumberOfPhysicalMonitorsFromHMONITOR(target_monitor(), &count)) {
            return last_error_failure<std::uint32_t>();
        }
        return static_cast<std::uint32_t>(count);
    }

    PlatformResult<std::vector<std::unique_ptr<PhysicalMonitor>>> physical_monitors(std::uint32_t count) override {
        // The array must have exactly the count passed to the call, so use the number
        // physical_monitor_count gave for the same monitor.
        std::vector<PHYSICAL_MONITOR> records(count);
        if (!GetPhysicalMonitorsFromHMONITOR(target_monitor(), count, records.data())) {
            return last_error_failure<std::vector<std::unique_ptr<PhysicalMonitor>>>();
        }
        std::vector<std::unique_ptr<PhysicalMonitor>> monitors;
        monitors.reserve(records.size());
        for (const PHYSICAL_MONITOR& record : records) {
            // From here the new object owns the handle and gives it back when the caller drops it.
            // The order of the records is kept.
            monitors.push_back(std::make_unique<Dxva2Monitor>(record.hPhysicalMonitor));
        }
        return monitors;
    }
};

}  // namespace

std::shared_ptr<BrightnessPort> make_windows_brightness_port() { return std::make_shared<Dxva2Brightness>(); }

}  // namespace torvel::windows_platform
