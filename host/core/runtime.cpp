#include "core/runtime.hpp"

#include <glib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace torvel {

namespace {

// Work handed to the main loop. GLib orders the hand-off with its own
// futex-based locks, which race detectors cannot see; the flag states the
// same order in C++ terms (released by the poster, acquired before running),
// so everything the poster wrote is visibly there for the work.
struct MainWork {
    std::function<void()> work;
    std::atomic<bool> posted{false};
};

gboolean run_main_work(gpointer data) {
    auto* item = static_cast<MainWork*>(data);
    (void)item->posted.load(std::memory_order_acquire);
    item->work();
    return G_SOURCE_REMOVE;
}

void free_main_work(gpointer data) {
    delete static_cast<MainWork*>(data);
}

}  // namespace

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

Runtime::Runtime(std::size_t worker_count) : m_state(std::make_unique<State>()) {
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
    // An idle source at default priority on the default context: sources of
    // equal priority are dispatched in the order they were attached, so work
    // posted from one thread runs in the order it was posted, and input and
    // painting at the same priority are not starved.
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    auto* item = new MainWork{std::move(work)};
    item->posted.store(true, std::memory_order_release);
    g_source_set_callback(source, run_main_work, item, free_main_work);
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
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
