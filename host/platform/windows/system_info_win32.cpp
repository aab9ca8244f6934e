/*
 * Turns the system's running time counters and memory status into the figures a SystemInformation
 * reports. Refreshing and reading are separate: a refresh stores its result in members, and the
 * getters return what the last successful one left. Processor usage needs two refreshes of the
 * same instance, because it comes from the difference between two samples.
 */
#include "platform/windows/system_info_win32.hpp"

#include <windows.h>

#include <algorithm>
#include <optional>

namespace torvel::windows_platform {

namespace {

std::uint64_t ticks(const FILETIME& time) {
    return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

struct ProcessorSample {
    std::uint64_t idle = 0;
    // Kernel time includes the idle time.
    std::uint64_t total = 0;
};

class Win32SystemInformation : public SystemInformation {
public:
    void refresh_cpu_usage() override {
        FILETIME idle;
        FILETIME kernel;
        FILETIME user;
        if (!GetSystemTimes(&idle, &kernel, &user)) return;
        const ProcessorSample sample{ticks(idle), ticks(kernel) + ticks(user)};
        // The strict test on total keeps the divisor above zero. On a first sample, or when a
        // counter went back, the old percentage stays.
        if (m_previous && sample.total > m_previous->total && sample.idle >= m_previous->idle) {
            const std::uint64_t total = sample.total - m_previous->total;
            const std::uint64_t idle_part = std::min(sample.idle - m_previous->idle, total);
            // With 1000 ticks passed and 750 of them idle, 250 * 100 / 1000 gives 25 percent.
            m_cpu_usage = static_cast<float>(static_cast<double>(total - idle_part) * 100.0 / static_cast<double>(total));
        }
        m_previous = sample;
    }

    void refresh_memory() override {
        MEMORYSTATUSEX status{};
        // GlobalMemoryStatusEx fails unless the structure's size is filled in beforehand.
        status.dwLength = sizeof status;
        if (!GlobalMemoryStatusEx(&status)) return;
        m_total = status.ullTotalPhys;
        m_available = status.ullAvailPhys;
    }

    float cpu_usage() const override { return m_cpu_usage; }
    std::uint64_t total_memory_bytes() const override { return m_total; }
    std::uint64_t available_memory_bytes() const override { return m_available; }

private:
    std::optional<ProcessorSample> m_previous;
    float m_cpu_usage = 0.0f;
    std::uint64_t m_total = 0;
    std::uint64_t m_available = 0;
};

class Win32SystemInfo : public SystemInfoPort {
public:
    std::unique_ptr<SystemInformation> create_instance() override { return std::make_unique<Win32SystemInformation>(); }
};

}  // namespace

std::shared_ptr<SystemInfoPort> make_windows_system_info_port() { return std::make_shared<Win32SystemInfo>(); }

}  // namespace torvel::windows_platform
