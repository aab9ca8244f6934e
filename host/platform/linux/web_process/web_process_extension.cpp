// Loaded by WebKit into TORVEL's web process (the window shell names this
// module's folder as the web process's extensions folder). It only tunes the
// web process's allocators; the page itself talks to the host over the bridge.
#include <webkit2/webkit-web-extension.h>

#include "platform/linux/allocator_tuning.hpp"

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
    torvel::linux_platform::tune_allocators();
}
