/*
 * Changes the process environment through setenv and unsetenv; setting a variable replaces its
 * existing value.
 */
#include "platform/process_environment.hpp"

#include <cstdlib>

namespace torvel::environment {

void set_variable(const char* name, const std::string& value) {
    ::setenv(name, value.c_str(), 1);
}

void remove_variable(const char* name) {
    ::unsetenv(name);
}

}  // namespace torvel::environment
