#pragma once

#include <functional>
#include <memory>

namespace torvel::test_support {

// A second process running `body` until the test ends it the way a crash or
// a power cut would: without warning, at any instruction.
//
// On POSIX the child is a fork of the test. Where there is no fork
// (Windows), the test executable starts again running only the current
// test; when that run reaches start() it runs `body` instead of starting
// another child. Either way start() returns once the child is inside `body`.
class CrashableChild {
public:
    [[nodiscard]] static CrashableChild start(const std::function<void()>& body);

    CrashableChild(CrashableChild&&) noexcept;
    CrashableChild& operator=(CrashableChild&&) noexcept;
    ~CrashableChild();

    // Ends the child at once and waits for it; true when it was still
    // running and ended by being killed.
    [[nodiscard]] bool kill();

    struct State;

private:
    explicit CrashableChild(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

}  // namespace torvel::test_support
