/*
 * Keeps the times of recent reloads and refuses another once kReloadLimit of them lie less than
 * kWindow back; that refusal is permanent.
 */
#include "core/web_process_restarts.hpp"

namespace torvel {

WebProcessRestarts::Decision WebProcessRestarts::on_process_ended(Clock::time_point now) {
    if (m_given_up) return Decision::give_up;
    while (!m_reloads.empty() && now - m_reloads.front() >= kWindow) m_reloads.pop_front();
    if (m_reloads.size() >= kReloadLimit) {
        m_given_up = true;
        return Decision::give_up;
    }
    m_reloads.push_back(now);
    return Decision::reload;
}

}  // namespace torvel
