/*
 * Simulates two routes to screen brightness: library displays in percent, and physical monitors in
 * raw units. The objects handed out hold no state of their own, just a reference to the
 * SimBrightness and an index into one of its lists. A read copies the list and picks its element;
 * a write changes the copy and stores the whole list back through the setter. The SimBrightness
 * must therefore outlive those objects, and the index must still exist in the current list when
 * one of them is used.
 */
#include "platform/sim/sim_brightness.hpp"

#include <functional>
#include <string>

namespace torvel::sim {

struct SimBrightness::Access {
    SimBrightness& owner;

    // The indexed step, such as "brightness.display_read:1", is asked first, and an error there
    // returns at once, so a once-only fault on the plain step stays for a later call. An indexed
    // step that merely hangs yields no error, so the plain step is checked after its sleep.
    std::optional<PlatformError> fault(std::string_view step, std::size_t index) const {
        if (auto error = owner.m_faults.check(std::string(step) + ":" + std::to_string(index))) {
            return error;
        }
        return owner.m_faults.check(step);
    }
};

namespace {

const PlatformError kNoDdc{0xC0262582, "The monitor does not support DDC/CI."};

class SimDisplay : public BrightnessDisplay {
public:
    SimDisplay(SimBrightness& owner, std::size_t index) : m_access{owner}, m_index(index) {}

    PlatformResult<std::uint32_t> read_percent() override {
        if (auto error = m_access.fault("brightness.display_read", m_index)) return std::unexpected(*error);
        // at() throws std::out_of_range if the list has since been replaced by one too short for
        // this index.
        const auto state = m_access.owner.library_display_states().at(m_index);
        if (!state.readable) return std::unexpected(PlatformError{0x80070015, "The device is not ready."});
        return state.percent;
    }

    PlatformResult<void> set_percent(std::uint32_t percent) override {
        if (auto error = m_access.fault("brightness.display_set", m_index)) return std::unexpected(*error);
        auto displays = m_access.owner.library_display_states();
        if (!displays.at(m_index).writable) {
            return std::unexpected(PlatformError{0x80070015, "The device is not ready."});
        }
        displays.at(m_index).percent = percent;
        m_access.owner.set_library_displays(std::move(displays));
        return {};
    }

private:
    SimBrightness::Access m_access;
    std::size_t m_index;
};

class SimPhysicalMonitor : public PhysicalMonitor {
public:
    SimPhysicalMonitor(SimBrightness& owner, std::size_t index, std::function<void()> on_destroy)
        : m_access{owner}, m_index(index), m_on_destroy(std::move(on_destroy)) {}
    ~SimPhysicalMonitor() override { m_on_destroy(); }
    // A copy would run the destroy callback a second time for one opened handle and put the count
    // wrong.
    SimPhysicalMonitor(const SimPhysicalMonitor&) = delete;
    SimPhysicalMonitor& operator=(const SimPhysicalMonitor&) = delete;

    PlatformResult<MonitorBrightness> brightness() override {
        if (auto error = m_access.fault("brightness.get_monitor_brightness", m_index)) {
            return std::unexpected(*error);
        }
        const auto monitor = m_access.owner.monitor_states().at(m_index);
        if (!monitor.ddc) return std::unexpected(kNoDdc);
        return MonitorBrightness{monitor.minimum, monitor.current, monitor.maximum};
    }

    PlatformResult<void> set_brightness(std::uint32_t raw) override {
        if (auto error = m_access.fault("brightness.set_monitor_brightness", m_index)) {
            return std::unexpected(*error);
        }
        auto monitors = m_access.owner.monitor_states();
        if (!monitors.at(m_index).ddc) return std::unexpected(kNoDdc);
        // Stored as given, in the monitor's raw units, without clamping to minimum and maximum.
        monitors.at(m_index).current = raw;
        m_access.owner.set_monitors(std::move(monitors));
        return {};
    }

private:
    SimBrightness::Access m_access;
    std::size_t m_index;
    std::function<void()> m_on_destroy;
};

// Anything but an object, null included, means no error, so that display enumerates normally. An
// empty object does count as an error, with code 0 and an empty message.
std::optional<PlatformError> error_from_json(const Json& json) {
    if (!json.is_object()) return std::nullopt;
    return PlatformError{json.value("code", 0u), json.value("message", std::string{})};
}

}  // namespace

std::vector<BrightnessDisplayItem> SimBrightness::library_displays() {
    const auto displays = library_display_states();
    std::vector<BrightnessDisplayItem> items;
    for (std::size_t index = 0; index < displays.size(); ++index) {
        // An error takes up a position in the result like a display does, so index keeps matching
        // m_displays: with an error first and a panel second, the panel's object gets index 1.
        if (displays[index].enumeration_error) {
            items.emplace_back(std::unexpected(*displays[index].enumeration_error));
        } else {
            items.emplace_back(std::make_unique<SimDisplay>(*this, index));
        }
    }
    return items;
}

PlatformResult<std::uint32_t> SimBrightness::physical_monitor_count() {
    if (auto error = m_faults.check("brightness.monitor_count")) return std::unexpected(*error);
    std::lock_guard lock(m_mutex);
    return static_cast<std::uint32_t>(m_monitors.size());
}

// Opens the smaller of count and the number of monitors: asking for 3 when there are 2 gives two
// objects, and asking for 0 gives an empty list, not an error.
PlatformResult<std::vector<std::unique_ptr<PhysicalMonitor>>> SimBrightness::physical_monitors(std::uint32_t count) {
    if (auto error = m_faults.check("brightness.physical_monitors")) return std::unexpected(*error);
    std::lock_guard lock(m_mutex);
    std::vector<std::unique_ptr<PhysicalMonitor>> monitors;
    for (std::size_t index = 0; index < count && index < m_monitors.size(); ++index) {
        ++m_open_handles;
        // The callback runs in the monitor's destructor and locks m_mutex, which isn't recursive,
        // so a monitor object must not be destroyed by code already holding that mutex.
        monitors.push_back(std::make_unique<SimPhysicalMonitor>(*this, index, [this] {
            std::lock_guard inner(m_mutex);
            --m_open_handles;
        }));
    }
    return monitors;
}

void SimBrightness::set_library_displays(std::vector<SimLibraryDisplay> displays) {
    std::lock_guard lock(m_mutex);
    m_displays = std::move(displays);
}

void SimBrightness::set_monitors(std::vector<SimMonitor> monitors) {
    std::lock_guard lock(m_mutex);
    m_monitors = std::move(monitors);
}

std::vector<SimLibraryDisplay> SimBrightness::library_display_states() const {
    std::lock_guard lock(m_mutex);
    return m_displays;
}

std::vector<SimMonitor> SimBrightness::monitor_states() const {
    std::lock_guard lock(m_mutex);
    return m_monitors;
}

int SimBrightness::open_monitor_handles() const {
    std::lock_guard lock(m_mutex);
    return m_open_handles;
}

void SimBrightness::load(const Json& section) {
    if (!section.is_object()) return;
    // A list that is present replaces the old one entirely, even when empty; an absent one keeps
    // what was there, including the panel from the constructor.
    if (auto displays = section.find("displays"); displays != section.end() && displays->is_array()) {
        std::vector<SimLibraryDisplay> loaded;
        for (const auto& json : *displays) {
            SimLibraryDisplay display;
            if (auto error = json.find("error"); error != json.end()) {
                display.enumeration_error = error_from_json(*error);
            }
            // A display without "percent" starts at 100, unlike the constructor's panel at 80.
            display.percent = json.value("percent", 100u);
            display.readable = json.value("readable", true);
            display.writable = json.value("writable", true);
            loaded.push_back(display);
        }
        set_library_displays(std::move(loaded));
    }
    if (auto monitors = section.find("monitors"); monitors != section.end() && monitors->is_array()) {
        std::vector<SimMonitor> loaded;
        for (const auto& json : *monitors) {
            loaded.push_back(SimMonitor{json.value("min", 0u), json.value("current", 50u), json.value("max", 100u),
                                        json.value("ddc", true)});
        }
        set_monitors(std::move(loaded));
    }
}

}  // namespace torvel::sim
