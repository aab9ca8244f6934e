/*
 * Keeps scripted errors and delays in a map keyed by step name, which simulated ports query
 * through check(). A single mutex guards the map, and check() copies the entry out before
 * sleeping, so one hanging step doesn't hold up others.
 */
#include "platform/sim/sim_faults.hpp"

#include <thread>

namespace torvel::sim {

void SimFaults::fail(std::string step, PlatformError error, bool once) {
    std::lock_guard lock(m_mutex);
    // A step holds one fault, so a later fail or hang replaces the earlier one.
    m_faults[std::move(step)] = Fault{std::move(error), std::chrono::milliseconds{0}, once};
}

void SimFaults::hang(std::string step, std::chrono::milliseconds duration, bool once) {
    std::lock_guard lock(m_mutex);
    m_faults[std::move(step)] = Fault{std::nullopt, duration, once};
}

void SimFaults::clear(std::string_view step) {
    std::lock_guard lock(m_mutex);
    if (auto found = m_faults.find(step); found != m_faults.end()) {
        m_faults.erase(found);
    }
}

void SimFaults::clear_all() {
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

std::optional<PlatformError> SimFaults::check(std::string_view step) {
    Fault fault;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_faults.find(step);
        if (found == m_faults.end()) {
            return std::nullopt;
        }
        fault = found->second;
        if (fault.once) {
            // Erased under the same lock as the lookup, so two threads can't both hit a once-only
            // fault.
            m_faults.erase(found);
        }
    }
    if (fault.hang.count() > 0) {
        std::this_thread::sleep_for(fault.hang);
    }
    return fault.error;
}

void SimFaults::load(const Json& faults) {
    if (!faults.is_object()) return;
    for (const auto& [step, fault] : faults.items()) {
        const bool once = fault.value("once", false);
        const auto hang_ms = fault.value("hang_ms", 0);
        // An error wins over a hang: code 5 with hang_ms 200 fails without sleeping.
        if (fault.contains("message") || fault.contains("code")) {
            fail(step, PlatformError{fault.value("code", 0u), fault.value("message", std::string{})}, once);
        } else if (hang_ms > 0) {
            hang(step, std::chrono::milliseconds(hang_ms), once);
        }
    }
}

}  // namespace torvel::sim
