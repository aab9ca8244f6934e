/*
 * Restarts the test executable with a filter for the current test and uses an environment variable
 * to tell the new process that it is the child. Both processes therefore go through start(): the
 * parent launches and waits, while the child signals an inherited event and runs the body. The
 * parent then holds the process handle until kill() or the destructor ends the child.
 */
#include "testing/crashable_child.hpp"

#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "testing/test_files.hpp"

namespace torvel::test_support {

namespace {

// "<handle of the start event>:<the parent's run id>", set only in a child.
constexpr char kChildVariable[] = "TORVEL_TEST_CRASHABLE_CHILD";
// An exit code that tells a killed child from one whose body returned, which exits with 0.
constexpr UINT kKilledExitCode = 0xDEAD;

std::wstring quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

}  // namespace

struct CrashableChild::State {
    HANDLE process = nullptr;
};

CrashableChild::CrashableChild(std::unique_ptr<State> state) : m_state(std::move(state)) {}
CrashableChild::CrashableChild(CrashableChild&&) noexcept = default;
CrashableChild& CrashableChild::operator=(CrashableChild&&) noexcept = default;

CrashableChild::~CrashableChild() {
    if (m_state && m_state->process != nullptr) (void)kill();
}

CrashableChild CrashableChild::start(const std::function<void()>& body) {
    // An inherited handle has the same value in the child, so the number can be used directly.
    // Parsing stops at the colon: "412:9032" yields handle 412.
    if (const char* child = std::getenv(kChildVariable)) {
        // This process is the child: tell the parent, then run until killed.
        const auto started = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(std::strtoull(child, nullptr, 10)));
        ::SetEvent(started);
        body();
        ::ExitProcess(0);
    }

    // TRUE makes the event and the NUL handle inheritable; without it the child could not use
    // either.
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE started = ::CreateEventW(&inherited, TRUE, FALSE, nullptr);
    HANDLE nothing = ::CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                   OPEN_EXISTING, 0, nullptr);
    if (started == nullptr || nothing == INVALID_HANDLE_VALUE) throw std::runtime_error("no start event");

    wchar_t executable[MAX_PATH * 4];
    const DWORD length = ::GetModuleFileNameW(nullptr, executable, static_cast<DWORD>(std::size(executable)));
    // There is a current test only while one is running, so start() must be called from inside a
    // test body or fixture.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    std::wstring command = quoted(std::wstring(executable, length)) + L" " + quoted(std::wstring(filter.begin(), filter.end()));

    // The child gets a copy of this environment when it is created. The variable is removed right
    // afterwards, so that processes started later don't inherit it and take themselves for the
    // child.
    const std::string variable = std::to_string(reinterpret_cast<std::uintptr_t>(started)) + ":" + std::to_string(test_run_id());
    ::SetEnvironmentVariableA(kChildVariable, variable.c_str());
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nothing;
    PROCESS_INFORMATION process{};
    // CreateProcessW may write to the command line, hence the mutable buffer. The fifth argument,
    // TRUE, turns handle inheritance on.
    const BOOL created = ::CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                                          &startup, &process);
    ::SetEnvironmentVariableA(kChildVariable, nullptr);
    ::CloseHandle(nothing);
    if (!created) {
        ::CloseHandle(started);
        throw std::runtime_error("CreateProcess failed");
    }
    ::CloseHandle(process.hThread);
    auto state = std::make_unique<State>();
    state->process = process.hProcess;
    // Owning the process from here on means that a throw below still kills the child through the
    // destructor.
    CrashableChild result(std::move(state));

    // Starting a process costs far more than the moments the tests pick to
    // kill it at, so those count from when the child is running the body.
    const HANDLE either[] = {started, process.hProcess};
    // Waiting on the process as well notices a child that dies early at once, instead of after the
    // full two minutes.
    const DWORD woke = ::WaitForMultipleObjects(2, either, FALSE, 120000);
    ::CloseHandle(started);
    if (woke != WAIT_OBJECT_0) throw std::runtime_error("the child ended or hung before it started");
    return result;
}

bool CrashableChild::kill() {
    if (!m_state || m_state->process == nullptr) return false;
    const bool killed = ::TerminateProcess(m_state->process, kKilledExitCode) != 0;
    ::WaitForSingleObject(m_state->process, INFINITE);
    // Termination is asynchronous, so the exit code is read only after the wait. A child that
    // finished first keeps its own code, and the result is false.
    DWORD code = 0;
    const bool ended_killed = ::GetExitCodeProcess(m_state->process, &code) && code == kKilledExitCode;
    ::CloseHandle(m_state->process);
    m_state->process = nullptr;
    return killed && ended_killed;
}

}  // namespace torvel::test_support
