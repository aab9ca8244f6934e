#pragma once

#include <JavaScriptCore/JSBase.h>

namespace torvel::linux_platform {

// The script engine frees a page's old objects only in a full collection,
// and starts one only once the old objects outgrow what its young generation
// holds. What the pill's polls and ticks leave there is little script heap
// but carries the engine's and WebKit's own memory beside it (the copies of
// each bridge request and answer, strings, promises and their reactions):
// with the pill collapsed and nothing else happening, the web process climbed
// by 0.3 to 0.6 MB a minute, for up to forty minutes, before a collection
// took it back, and each climb left some of it behind in pages that the
// allocator could not return. A full collection of the pill's few megabytes
// takes one or two milliseconds; once a minute it keeps each climb to what a
// minute leaves.
inline constexpr unsigned kScriptHeapCollectionPeriodSeconds = 60;

// Collects the script heap that `context` belongs to fully, now, and returns
// true; returns false, and does nothing, where the loaded engine does not
// offer the call.
bool collect_script_heap(JSContextRef context);

}  // namespace torvel::linux_platform
