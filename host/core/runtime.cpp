#include "core/runtime.hpp"

#include <condition_variable>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace torvel {

namespace {

enum class Lifetime { permanent, extra };

// An extra thread that found no work for this long ends.
constexpr std::chrono::seconds kExtraThreadIdleTime{30};

}  // namespace

struct Runtime::State {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    bool stopping = false;
    // Threads waiting for work; each queued item needs one of them.
    std::size_t idle = 0;
    std::map<std::thread::id, std::thread> threads;
    // Extra threads that ended after an idle spell, joined by the next caller.
    std::vector<std::thread> retired;

    // Called with the mutex held.
    void start_thread(Lifetime lifetime) {
        std::thread thread([this, lifetime] { work_loop(lifetime); });
        const std::thread::id id = thread.get_id();
        threads.emplace(id, std::move(thread));
    }

    void work_loop(Lifetime lifetime) {
        std::unique_lock lock(mutex);
        for (;;) {
            ++idle;
            const auto ready = [this] { return stopping || !queue.empty(); };
            bool woken = true;
            if (lifetime == Lifetime::permanent) {
                wake.wait(lock, ready);
            } else {
                woken = wake.wait_for(lock, kExtraThreadIdleTime, ready);
            }
            --idle;
            if (stopping) return;
            if (!woken) {
                // This thread's own handle cannot join it; the next caller does.
                auto self = threads.find(std::this_thread::get_id());
                retired.push_back(std::move(self->second));
                threads.erase(self);
                return;
            }
            std::function<void()> work = std::move(queue.front());
            queue.pop_front();
            lock.unlock();
            work();
            lock.lock();
        }
    }
};

Runtime::Runtime(MainLoopPort& main_loop, std::size_t worker_count)
    : m_main_loop(main_loop), m_state(std::make_unique<State>()) {
    if (worker_count == 0) worker_count = 1;
    std::lock_guard lock(m_state->mutex);
    for (std::size_t i = 0; i < worker_count; ++i) m_state->start_thread(Lifetime::permanent);
}

Runtime::~Runtime() {
    std::vector<std::thread> all;
    {
        std::lock_guard lock(m_state->mutex);
        m_state->stopping = true;
        // Work that never started is dropped: the process is ending and
        // nobody is left to read its answer.
        m_state->queue.clear();
        for (auto& [id, thread] : m_state->threads) all.push_back(std::move(thread));
        for (auto& thread : m_state->retired) all.push_back(std::move(thread));
        m_state->threads.clear();
        m_state->retired.clear();
    }
    m_state->wake.notify_all();
    for (auto& worker : all) {
        worker.join();
    }
}

void Runtime::post_to_main(std::function<void()> work) {
    m_main_loop.post(std::move(work));
}

void Runtime::run_on_worker(std::function<void()> work) {
    std::vector<std::thread> finished;
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->stopping) return;
        m_state->queue.push_back(std::move(work));
        // Slow work (a chat request, an album-art wait) must not hold up quick
        // work behind it: when every thread is busy, one more is started, up
        // to a ceiling that only a flood of requests reaches.
        if (m_state->queue.size() > m_state->idle && m_state->threads.size() < kWorkerThreadLimit) {
            m_state->start_thread(Lifetime::extra);
        }
        finished.swap(m_state->retired);
    }
    m_state->wake.notify_one();
    // A retired thread has left its loop and gives up no lock on its way out.
    for (auto& thread : finished) thread.join();
}

}  // namespace torvel
