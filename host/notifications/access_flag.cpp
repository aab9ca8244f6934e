#include "notifications/access_flag.hpp"

#include <atomic>

namespace torvel {

namespace {

// One byte shared by worker threads, platform threads and start-up; an atomic
// keeps the unordered reads and writes well defined.
std::atomic<bool> g_access_granted{false};

}  // namespace

bool notification_access_granted() {
    return g_access_granted.load(std::memory_order_relaxed);
}

void set_notification_access(bool granted) {
    g_access_granted.store(granted, std::memory_order_relaxed);
}

}  // namespace torvel
