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

// The system allocator (used beside WebKit's own by GTK, the fonts, the
// software rasterizer and WebKit's painting threads) keeps what is freed for
// later use, in the middle of its heaps where nothing returns it. Opening the
// panel once left about 13 MB of it free but held in the web process, and
// five openings 17 MB, for as long as the process lived. Every few seconds is
// soon enough to return it, and rare enough to cost nothing while idle.
inline constexpr unsigned kSystemTrimPeriodSeconds = 10;

// Returns the free memory the system allocator holds, in every thread's heap,
// to the system now. True when some was returned; false also where the system
// allocator offers no such call.
bool trim_system_allocator();

// Calls trim_system_allocator() every period_seconds from the thread-default
// main context, for the rest of the process's life. A period of 0 is refused.
bool trim_system_allocator_periodically(unsigned period_seconds = kSystemTrimPeriodSeconds);

// Both of the above with their defaults: what the host and the web process each
// do once at start, so that the two processes stay tuned alike.
void tune_allocators();

}  // namespace torvel::linux_platform
