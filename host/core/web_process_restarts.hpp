#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace torvel {

// What the window does when its web engine's page process ends: the page is
// loaded again, unless the process keeps ending (a page that crashes as soon
// as it loads, a broken engine install). Then the window gives up: it stops
// taking pointer input, so a transparent window that shows nothing does not
// swallow the clicks meant for the desktop below it.
class WebProcessRestarts {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t kReloadLimit = 3;
    static constexpr std::chrono::seconds kWindow{60};

    enum class Decision { reload, give_up };

    // Called for every end of the page process, with the time it happened.
    [[nodiscard]] Decision on_process_ended(Clock::time_point now);

private:
    std::deque<Clock::time_point> m_reloads;
    bool m_given_up = false;
};

}  // namespace torvel
