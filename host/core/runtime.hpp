#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace torvel {

// The host's two kinds of thread: the main thread runs the GLib main loop
// (GTK's in the app, a plain GMainLoop in the dev host); a fixed pool of
// worker threads runs blocking system work.
class Runtime {
public:
    explicit Runtime(std::size_t worker_count = 4);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Queues work onto the main loop (safe from any thread).
    void post_to_main(std::function<void()> work);
    // Queues work onto the worker pool; several may run at once.
    void run_on_worker(std::function<void()> work);

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace torvel
