/*
 * Collects posted work under a mutex and runs it as a batch with the mutex released, so work may
 * itself call post() without deadlock.
 */
#include "platform/sim/sim_main_loop.hpp"

namespace torvel::sim {

void SimMainLoop::post(std::function<void()> work) {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(work));
}

bool SimMainLoop::run_pending() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard lock(m_mutex);
        batch.swap(m_queue);
    }
    for (auto& work : batch) work();
    return !batch.empty();
}

}  // namespace torvel::sim
