#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "core/json.hpp"
#include "platform/pending_operation.hpp"
#include "platform/sim/sim_faults.hpp"

namespace torvel::sim {

// How a simulated platform request behaves once started.
enum class SimOperationMode {
    complete,  // completes at the first poll
    stuck,     // stays started for ever (the application never answers)
    error,     // completes with the error status
    canceled,  // reports canceled for ever
};

// Which requests of a facility behave other than completing, keyed by the
// request's step name ("media.play_pause"). Scenario form:
// {"media.play_pause": "stuck", "media.next": "error"}.
class SimOperationScript {
public:
    void set(std::string step, SimOperationMode mode) {
        std::lock_guard lock(m_mutex);
        if (mode == SimOperationMode::complete) {
            m_modes.erase(step);
        } else {
            m_modes[std::move(step)] = mode;
        }
    }

    [[nodiscard]] SimOperationMode mode(std::string_view step) const {
        std::lock_guard lock(m_mutex);
        auto found = m_modes.find(step);
        return found == m_modes.end() ? SimOperationMode::complete : found->second;
    }

    void load(const Json& modes) {
        if (!modes.is_object()) return;
        for (const auto& [step, value] : modes.items()) {
            const std::string text = value.is_string() ? value.get<std::string>() : "complete";
            SimOperationMode mode = SimOperationMode::complete;
            if (text == "stuck") mode = SimOperationMode::stuck;
            if (text == "error") mode = SimOperationMode::error;
            if (text == "canceled") mode = SimOperationMode::canceled;
            set(step, mode);
        }
    }

private:
    mutable std::mutex m_mutex;
    std::map<std::string, SimOperationMode, std::less<>> m_modes;
};

// A simulated request named `step`: polling checks the faults
// "{step}.status" and fetching the result "{step}.results"; the result is
// produced (and its effect applied) only when it is fetched.
template <typename T>
class SimOperation final : public PendingOperation<T> {
public:
    SimOperation(SimFaults& faults, std::string step, SimOperationMode mode, std::function<PlatformResult<T>()> produce)
        : m_faults(faults), m_step(std::move(step)), m_mode(mode), m_produce(std::move(produce)) {}

    PlatformResult<OperationStatus> status() override {
        if (auto error = m_faults.check(m_step + ".status")) {
            return std::unexpected(*error);
        }
        switch (m_mode) {
            case SimOperationMode::complete:
                return OperationStatus::completed;
            case SimOperationMode::stuck:
                return OperationStatus::started;
            case SimOperationMode::error:
                return OperationStatus::error;
            case SimOperationMode::canceled:
                return OperationStatus::canceled;
        }
        return OperationStatus::started;
    }

    PlatformResult<T> results() override {
        if (auto error = m_faults.check(m_step + ".results")) {
            return std::unexpected(*error);
        }
        return m_produce();
    }

private:
    SimFaults& m_faults;
    std::string m_step;
    SimOperationMode m_mode;
    std::function<PlatformResult<T>()> m_produce;
};

template <typename T>
[[nodiscard]] Pending<T> make_sim_operation(SimFaults& faults, const SimOperationScript& script, std::string step,
                                            std::function<PlatformResult<T>()> produce) {
    const SimOperationMode mode = script.mode(step);
    return std::make_unique<SimOperation<T>>(faults, std::move(step), mode, std::move(produce));
}

}  // namespace torvel::sim
