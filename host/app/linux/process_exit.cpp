/*
 * Both exits share one path, which flushes the C streams by hand because _exit skips that.
 */
#include "app/linux/process_exit.hpp"

#include <unistd.h>

#include <cstdio>

namespace torvel {

void end_process(int code) {
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(code);
}

void fatal(const std::string& reason) {
    std::fprintf(stderr, "[TORVEL] Fatal: %s\n", reason.c_str());
    end_process(1);
}

}  // namespace torvel
