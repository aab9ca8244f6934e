#pragma once

#include <string>

namespace torvel {

// Ends the process at once with `code` after flushing the standard streams.
// Threads and objects are left as they are: the worker pool and the platform
// services need no orderly shutdown, and waiting for them could hang.
[[noreturn]] void end_process(int code);

// Logs "[TORVEL] Fatal: {reason}" and ends the process with exit code 1.
[[noreturn]] void fatal(const std::string& reason);

}  // namespace torvel
