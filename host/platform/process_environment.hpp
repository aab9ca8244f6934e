#pragma once

#include <string>

namespace torvel::environment {

// The process's own environment, changed so that both this process's later
// lookups and the processes it starts see the change.
void set_variable(const char* name, const std::string& value);
void remove_variable(const char* name);

}  // namespace torvel::environment
