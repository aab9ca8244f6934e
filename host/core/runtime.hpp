#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/main_loop_port.hpp"

namespace torvel {

// The host's two kinds of thread: the main thread runs the platform's main
// loop (GLib's on Linux); a fixed pool of worker threads runs blocking system
// work.
class Runtime {
public:
    explicit Runtime(MainLoopPort& main_loop, std::size_t worker_count = 4);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Queues work onto the main loop (safe from any thread).
    void post_to_main(std::function<void()> work);
    // Queues work onto the worker pool; several may run at once.
    void run_on_worker(std::function<void()> work);

private:
    MainLoopPort& m_main_loop;
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace torvel
