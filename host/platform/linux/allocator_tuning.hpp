#pragma once

namespace torvel::linux_platform {

// WebKit's allocator hands freed memory back to the system from a thread of
// its own, in both the host and the web process. While anything allocates,
// that thread wakes every 100 ms, walks every thread's cache and looks for
// pages to return. TORVEL allocates a little about once a second (the clock's
// tick, the full-screen check, the polls' answers), which kept the thread
// waking 6 to 9 times a second in each process, all day long. Once a second is
// enough to return what a quiet overlay frees, and the memory it returns is
// the same, a fraction of a second later.
inline constexpr double kScavengerPeriodMs = 1000.0;

// Sets how often the allocator's scavenger of this process wakes while memory
// is being freed. Returns false, and changes nothing, where the loaded WebKit
// does not offer the setting in the form this was written for.
bool slow_allocator_scavenger(double period_ms = kScavengerPeriodMs);

// The scavenger's period in this process, or a negative value where the
// setting is not offered.
double allocator_scavenger_period();

}  // namespace torvel::linux_platform
