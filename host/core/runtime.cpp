#include "core/runtime.hpp"

#include <glib.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace torvel {

namespace {

gboolean run_main_work(gpointer data) {
    auto* work = static_cast<std::function<void()>*>(data);
    (*work)();
    return G_SOURCE_REMOVE;
}

void free_main_work(gpointer data) {
    delete static_cast<std::function<void()>*>(data);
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
    g_source_set_callback(source, run_main_work, new std::function<void()>(std::move(work)), free_main_work);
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
