#include "platform/process_environment.hpp"

#include <windows.h>

#include <cstdlib>

namespace torvel::environment {

// The C runtime keeps its own copy of the environment (what getenv reads)
// beside the process's (what CreateProcess passes on); both are changed.
void set_variable(const char* name, const std::string& value) {
    (void)::_putenv_s(name, value.c_str());
    (void)::SetEnvironmentVariableA(name, value.c_str());
}

void remove_variable(const char* name) {
    // An empty value removes the variable from the runtime's copy.
    (void)::_putenv_s(name, "");
    (void)::SetEnvironmentVariableA(name, nullptr);
}

}  // namespace torvel::environment
