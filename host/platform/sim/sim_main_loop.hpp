#pragma once

#include <deque>
#include <mutex>

#include "platform/main_loop_port.hpp"

namespace torvel::sim {

// A main loop with no system behind it: posted work waits in a queue until
// the thread that owns the loop (a test, a tool) runs it with run_pending().
class SimMainLoop final : public MainLoopPort {
public:
    void post(std::function<void()> work) override;
    // Runs the work queued so far, in the order it was posted; work posted
    // meanwhile waits for the next call. Returns whether any ran.
    bool run_pending();

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_queue;
};

}  // namespace torvel::sim
