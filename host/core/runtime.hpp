#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "platform/main_loop_port.hpp"

namespace torvel {

// The host's two kinds of thread: the main thread runs the platform's main
// loop (GLib's on Linux); a pool of worker threads runs blocking system work.
// The pool keeps `worker_count` threads and adds one whenever work arrives
// while all are busy (up to kWorkerThreadLimit), so work never waits behind
// slow work; the added threads end after an idle spell.
class Runtime {
public:
    static constexpr std::size_t kWorkerThreadLimit = 64;

    explicit Runtime(MainLoopPort& main_loop, std::size_t worker_count = 4);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Queues work onto the main loop (safe from any thread).
    void post_to_main(std::function<void()> work);
    // Hands work to the worker pool; several may run at once.
    void run_on_worker(std::function<void()> work);

private:
    MainLoopPort& m_main_loop;
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace torvel
