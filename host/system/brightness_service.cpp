/*
 * Reads and sets screen brightness in two stages: the library displays are tried in order until
 * one answers, and only if none does is the first physical monitor opened and driven on its own
 * scale. Reading turns failures into the unsupported state, while setting returns the text of the
 * fallback step that failed.
 */
#include "system/brightness_service.hpp"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/brightness_port.hpp"
#include "system/port_steps.hpp"

namespace torvel::system {
namespace {

constexpr std::uint32_t kMaxPercent = 100;

// The monitor the fallback path works on: the first physical monitor of the
// target display. The others are given back at once; the caller gives back
// the target by dropping it.
ServiceResult<std::unique_ptr<PhysicalMonitor>> open_target_monitor(BrightnessPort& port) {
    auto count = port.physical_monitor_count();
    if (!count) {
        return std::unexpected(failure_text("Failed to get monitor count", count.error()));
    }
    if (*count == 0) {
        return std::unexpected(std::string("No physical monitors found"));
    }
    auto monitors = port.physical_monitors(*count);
    if (!monitors) {
        return std::unexpected(failure_text("Failed to get physical monitors", monitors.error()));
    }
    // A nonzero count does not promise a usable list, so an empty one or a null first entry is
    // handled like a count of zero.
    if (monitors->empty() || !monitors->front()) {
        return std::unexpected(std::string("No physical monitors found"));
    }
    // Moved out before the clear, which would otherwise destroy the target with the rest.
    auto target = std::move(monitors->front());
    monitors->clear();
    return target;
}

}  // namespace

BrightnessState get_system_brightness(BrightnessPort* port) {
    const BrightnessState unsupported{};
    if (port == nullptr) {
        return unsupported;
    }
    for (auto& item : port->library_displays()) {
        if (!item || !*item) {
            continue;
        }
        // A display that cannot be read is passed over and does not end the search.
        if (auto percent = (*item)->read_percent()) {
            return BrightnessState{std::min(*percent, kMaxPercent), 0, 100, true};
        }
    }
    auto target = open_target_monitor(*port);
    if (!target) {
        return unsupported;
    }
    auto range = (*target)->brightness();
    // The monitor is given back here because the calculation needs only the range already read.
    target->reset();
    if (!range) {
        return unsupported;
    }
    // Unsigned 32-bit arithmetic throughout, the division truncating; this
    // path reports the monitor's own scale and does not cap the level.
    const std::uint32_t level = range->maximum == range->minimum
                                    ? kMaxPercent
                                    : (range->current - range->minimum) * 100u / (range->maximum - range->minimum);
    // With a range of 10 to 20 and a current value of 17, the level is 7 * 100 / 10 = 70.
    return BrightnessState{level, range->minimum, range->maximum, true};
}

ServiceResult<void> set_system_brightness(BrightnessPort* port, std::uint32_t level) {
    const std::uint32_t percent = std::min(level, kMaxPercent);
    if (port == nullptr) {
        return std::unexpected(failure_text("Failed to get monitor count", missing_facility("brightness")));
    }
    for (auto& item : port->library_displays()) {
        if (!item || !*item) {
            continue;
        }
        if ((*item)->set_percent(percent)) {
            return {};
        }
    }
    auto target = open_target_monitor(*port);
    if (!target) {
        return std::unexpected(target.error());
    }
    auto range = (*target)->brightness();
    if (!range) {
        return std::unexpected(std::string("Failed to read brightness range - DDC/CI may not be supported"));
    }
    // Keeps the unsigned subtraction below from wrapping and refuses a range with nothing to set.
    if (!(range->minimum < range->maximum)) {
        return std::unexpected(std::string("Monitor reported an invalid brightness range"));
    }
    // Percent 33 on a range of 0 to 60 gives 1980 / 100 = 19; percent 100 gives exactly the
    // maximum.
    const std::uint32_t raw = range->minimum + percent * (range->maximum - range->minimum) / 100u;
    if (!(*target)->set_brightness(raw)) {
        return std::unexpected(std::string("Failed to set brightness - DDC/CI may not be supported"));
    }
    return {};
}

}  // namespace torvel::system
