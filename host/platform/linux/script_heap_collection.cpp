#include "platform/linux/script_heap_collection.hpp"

#include <dlfcn.h>

namespace torvel::linux_platform {

namespace {

using CollectFn = void (*)(JSContextRef);

// The engine's synchronous full collection. It is exported beside the public
// interface, for the engine's own tools, so it is looked up rather than linked:
// an engine without it leaves the heap to its own schedule.
CollectFn full_collection() {
    static const auto collect = reinterpret_cast<CollectFn>(dlsym(RTLD_DEFAULT, "JSSynchronousGarbageCollectForDebugging"));
    return collect;
}

}  // namespace

bool collect_script_heap(JSContextRef context) {
    const CollectFn collect = full_collection();
    if (collect == nullptr || context == nullptr) return false;
    collect(context);
    return true;
}

}  // namespace torvel::linux_platform
