/* The two clocks the benchmark tools report with, in nanoseconds: the wall
 * clock (to line events up with the minute and with other tools' logs) and the
 * monotonic clock (for durations). */
#ifndef TORVEL_BENCH_CLOCKS_H
#define TORVEL_BENCH_CLOCKS_H

#include <time.h>

static inline long long wall_clock_ns(void) {
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static inline long long monotonic_ns(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

#endif
