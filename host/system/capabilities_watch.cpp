#include "system/capabilities_watch.hpp"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "system/capabilities_service.hpp"

namespace torvel::system {

namespace {

bool same_record(const PlatformCapabilities& a, const PlatformCapabilities& b) {
    return to_json(a) == to_json(b);
}

std::mutex g_active_mutex;
CapabilitiesWatch* g_active = nullptr;

}  // namespace

// Shared with the probing thread, which is detached: a facility that never
// answers keeps only that thread waiting, never the watch's owner. The
// thread holds its own references to the ports.
struct CapabilitiesWatch::State {
    Platform platform;
    EventSink* events = nullptr;
    std::chrono::milliseconds recheck{};
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
    std::optional<PlatformCapabilities> latest;

    void run() {
        std::unique_lock lock(mutex);
        while (!stopped) {
            lock.unlock();
            PlatformCapabilities probed = get_platform_capabilities(platform);
            lock.lock();
            if (stopped) return;
            if (!latest || !same_record(*latest, probed)) {
                latest = probed;
                // Emitted under the lock, so the watch's owner never sees an
                // emission start after the watch is gone.
                events->emit("capabilities-changed", to_json(probed));
            }
            wake.wait_for(lock, recheck, [this] { return stopped; });
        }
    }
};

CapabilitiesWatch::CapabilitiesWatch(Platform platform, EventSink& events, std::chrono::milliseconds recheck)
    : m_state(std::make_shared<State>()) {
    m_state->platform = std::move(platform);
    m_state->events = &events;
    m_state->recheck = recheck;
    std::thread([state = m_state] { state->run(); }).detach();
    std::lock_guard lock(g_active_mutex);
    g_active = this;
}

CapabilitiesWatch::~CapabilitiesWatch() {
    {
        std::lock_guard lock(g_active_mutex);
        if (g_active == this) g_active = nullptr;
    }
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopped = true;
    }
    m_state->wake.notify_all();
}

std::optional<PlatformCapabilities> CapabilitiesWatch::latest() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->latest;
}

PlatformCapabilities current_capabilities(const Platform& platform) {
    {
        std::lock_guard lock(g_active_mutex);
        if (g_active != nullptr) {
            if (auto latest = g_active->latest()) return *latest;
            PlatformCapabilities unknown_yet;
            unknown_yet.platform = platform.name;
            return unknown_yet;
        }
    }
    return get_platform_capabilities(platform);
}

}  // namespace torvel::system
