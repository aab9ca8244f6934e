#pragma once

#include <chrono>
#include <memory>
#include <optional>

#include "core/event_sink.hpp"
#include "platform/platform.hpp"
#include "system/system_records.hpp"

namespace torvel::system {

// How often the facilities are asked again, so a service that comes up after
// TORVEL (a sound server or session bus still starting at log-in) becomes
// usable, and one that went away reads as off.
inline constexpr std::chrono::milliseconds kCapabilitiesRecheck{10000};

// Probes the platform's facilities on a thread of its own, never on the
// caller's: a facility may take long to answer (a display detection over
// DDC/CI takes seconds on some machines) and the main thread must not wait
// for it. Each probe whose record differs from the one before is emitted as
// "capabilities-changed" with the record. While the watch exists it is the
// process's answer to get_platform_capabilities.
class CapabilitiesWatch {
public:
    CapabilitiesWatch(Platform platform, EventSink& events,
                      std::chrono::milliseconds recheck = kCapabilitiesRecheck);
    ~CapabilitiesWatch();
    CapabilitiesWatch(const CapabilitiesWatch&) = delete;
    CapabilitiesWatch& operator=(const CapabilitiesWatch&) = delete;

    // The last probed record; nothing before the first probe finished.
    [[nodiscard]] std::optional<PlatformCapabilities> latest() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

// What get_platform_capabilities answers: the running watch's last record
// (all off, with the platform's name, until its first probe finished), or,
// in a process without a watch, a probe made right here.
[[nodiscard]] PlatformCapabilities current_capabilities(const Platform& platform);

}  // namespace torvel::system
