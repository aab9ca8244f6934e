/*
 * Samples processor and memory figures from /proc on request and keeps the latest for the getters,
 * which read no files themselves. Processor usage is the change between two refreshes, so each
 * instance carries its own previous sample. A failed read leaves the earlier figures in place.
 */
#include "platform/linux/system_info_proc.hpp"

#include <fstream>
#include <sstream>
#include <string>

namespace torvel::linux_platform {
namespace {

struct CpuTimes {
    unsigned long long busy = 0;
    unsigned long long total = 0;
};

// The summary line "cpu user nice system idle iowait irq softirq steal ...";
// guest time is already counted in user and nice, so the first eight fields
// are the whole.
bool read_cpu_times(CpuTimes& times) {
    std::ifstream stat("/proc/stat");
    std::string label;
    if (!(stat >> label) || label != "cpu") return false;
    unsigned long long fields[8] = {};
    for (auto& field : fields) {
        if (!(stat >> field)) return false;
    }
    // Waiting for I/O counts as idle. Fields 100 0 50 800 50 0 0 0 give total 1000, idle 850 and
    // busy 150.
    const unsigned long long idle = fields[3] + fields[4];
    times.total = 0;
    for (auto field : fields) times.total += field;
    times.busy = times.total - idle;
    return true;
}

bool read_memory(std::uint64_t& total, std::uint64_t& available) {
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    bool have_total = false;
    bool have_available = false;
    // Stops as soon as both values are found; if either is missing, the result is false.
    while (std::getline(meminfo, line) && !(have_total && have_available)) {
        std::istringstream fields(line);
        std::string key;
        std::uint64_t kib = 0;
        if (!(fields >> key >> kib)) continue;
        if (key == "MemTotal:") {
            total = kib * 1024;
            have_total = true;
        } else if (key == "MemAvailable:") {
            available = kib * 1024;
            have_available = true;
        }
    }
    return have_total && have_available;
}

class ProcSystemInformation : public SystemInformation {
public:
    void refresh_cpu_usage() override {
        CpuTimes now;
        if (!read_cpu_times(now)) return;
        // These unsigned differences wrap if a counter went backwards, so the comparisons below
        // must hold before they are used.
        const unsigned long long total = now.total - m_previous.total;
        const unsigned long long busy = now.busy - m_previous.busy;
        // The first refresh has no previous sample and measures since boot.
        if (total > 0 && now.total >= m_previous.total && now.busy >= m_previous.busy) {
            // From total 1000 and busy 150 to total 1400 and busy 250, usage is 100 / 400, or 25
            // percent.
            m_usage = static_cast<float>(static_cast<double>(busy) / static_cast<double>(total) * 100.0);
        }
        // Stored even when the usage was not updated, so the next refresh measures from the newest
        // counters.
        m_previous = now;
    }

    void refresh_memory() override {
        // Read into locals first, because read_memory may fill one value and then fail; the
        // members change only as a pair.
        std::uint64_t total = 0;
        std::uint64_t available = 0;
        if (read_memory(total, available)) {
            m_total = total;
            m_available = available;
        }
    }

    float cpu_usage() const override { return m_usage; }
    std::uint64_t total_memory_bytes() const override { return m_total; }
    std::uint64_t available_memory_bytes() const override { return m_available; }

private:
    CpuTimes m_previous;
    float m_usage = 0.0f;
    std::uint64_t m_total = 0;
    std::uint64_t m_available = 0;
};

class ProcSystemInfoPort : public SystemInfoPort {
public:
    std::unique_ptr<SystemInformation> create_instance() override { return std::make_unique<ProcSystemInformation>(); }
};

}  // namespace

std::shared_ptr<SystemInfoPort> make_linux_system_info_port() {
    return std::make_shared<ProcSystemInfoPort>();
}

}  // namespace torvel::linux_platform
