#pragma once

#include <functional>

namespace torvel {

// The main thread's event loop, as far as the host needs it: work handed over
// from any thread runs on the main thread, in the order one thread posted it.
class MainLoopPort {
public:
    virtual ~MainLoopPort() = default;
    // Queues work onto the main loop (safe from any thread).
    virtual void post(std::function<void()> work) = 0;
};

}  // namespace torvel
