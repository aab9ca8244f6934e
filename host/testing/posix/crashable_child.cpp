/*
 * Forks the test process to run the body and ends the child with SIGKILL, which it cannot catch or
 * delay. The parent keeps only the pid; kill() resets it to -1, so the destructor does not signal
 * a second time.
 */
#include "testing/crashable_child.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace torvel::test_support {

struct CrashableChild::State {
    pid_t pid = -1;
};

CrashableChild::CrashableChild(std::unique_ptr<State> state) : m_state(std::move(state)) {}
CrashableChild::CrashableChild(CrashableChild&&) noexcept = default;
CrashableChild& CrashableChild::operator=(CrashableChild&&) noexcept = default;

CrashableChild::~CrashableChild() {
    if (m_state && m_state->pid > 0) (void)kill();
}

CrashableChild CrashableChild::start(const std::function<void()>& body) {
    const pid_t child = ::fork();
    if (child < 0) throw std::runtime_error("fork failed");
    if (child == 0) {
        // If the body returns, _exit ends the child without running the exit handlers or flushing
        // the stdio buffers it copied from the test.
        body();
        ::_exit(0);
    }
    auto state = std::make_unique<State>();
    state->pid = child;
    return CrashableChild(std::move(state));
}

bool CrashableChild::kill() {
    if (!m_state || m_state->pid <= 0) return false;
    ::kill(m_state->pid, SIGKILL);
    // Waiting reaps the child. One that had already exited by itself reports a normal exit, so the
    // result is false.
    int status = 0;
    const bool waited = ::waitpid(m_state->pid, &status, 0) == m_state->pid;
    m_state->pid = -1;
    return waited && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

}  // namespace torvel::test_support
