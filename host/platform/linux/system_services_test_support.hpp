#pragma once

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace torvel::linux_platform::system_testing {

// The system-control port tests talk to private services that
// tests/services/run.sh starts; without them they are skipped.
inline bool services_running() {
    return std::getenv("TORVEL_SERVICES") != nullptr;
}

// Standard output of a shell command the test itself composes from fixed
// text (used to check the services' own view with their command-line tools).
inline std::string shell_output(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t read = std::fread(buffer, 1, sizeof buffer, pipe)) {
            output.append(buffer, read);
        }
        pclose(pipe);
    }
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

// Sets an environment variable for a scope and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(const char* name, const std::string& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnvironment() {
        if (m_old) {
            setenv(m_name, m_old->c_str(), 1);
        } else {
            unsetenv(m_name);
        }
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    const char* m_name;
    std::optional<std::string> m_old;
};

}  // namespace torvel::linux_platform::system_testing
