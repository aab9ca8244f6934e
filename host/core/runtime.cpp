#include "core/runtime.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace torvel {


struct Runtime::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool stopping = false;
    std::vector<std::thread> workers;

    void work_loop() {
        for (;;) {
            std::function<void()> work;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !queue.empty(); });
                if (stopping) return;
                work = std::move(queue.front());
                queue.pop_front();
            }
            work();
        }
    }
};

Runtime::Runtime(MainLoopPort& main_loop, std::size_t worker_count)
    : m_main_loop(main_loop), m_state(std::make_unique<State>()) {
    if (worker_count == 0) worker_count = 1;
    m_state->workers.reserve(worker_count);
    for (std::size_t i = 0; i < worker_count; ++i) {
        m_state->workers.emplace_back([state = m_state.get()] { state->work_loop(); });
    }
}

Runtime::~Runtime() {
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
        // Work that never started is dropped: the process is ending and
        // nobody is left to read its answer.
        m_state->queue.clear();
    }
    m_state->wake.notify_all();
    for (auto& worker : m_state->workers) {
        worker.join();
    }
}

void Runtime::post_to_main(std::function<void()> work) {
    m_main_loop.post(std::move(work));
}

void Runtime::run_on_worker(std::function<void()> work) {
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->stopping) return;
        m_state->queue.push_back(std::move(work));
    }
    m_state->wake.notify_one();
}

}  // namespace torvel
