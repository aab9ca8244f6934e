/*
 * Prints which target broke which property to standard error, then aborts.
 */
#include <cstdio>
#include <cstdlib>

#include "fuzz_target.hpp"

namespace torvel::fuzz {

void property_failed(std::string_view target, std::string_view what) {
    // A string_view need not end in a null, so the precision bounds each read.
    std::fprintf(stderr, "[TORVEL] fuzz target %.*s: %.*s\n", static_cast<int>(target.size()), target.data(),
                 static_cast<int>(what.size()), what.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace torvel::fuzz
