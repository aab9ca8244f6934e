// Loaded by WebKit into TORVEL's web process (the window shell names this
// module's folder as the web process's extensions folder). It tunes the web
// process's allocators and collects the page's script heap once a minute; the
// page itself talks to the host over the bridge.
#include <webkit2/webkit-web-extension.h>

#include "platform/linux/allocator_tuning.hpp"
#include "platform/linux/script_heap_collection.hpp"

namespace {

// The page of this web process; cleared when it goes.
WebKitWebPage* g_page = nullptr;

void on_page_created(WebKitWebExtension*, WebKitWebPage* page, gpointer) {
    if (g_page != nullptr) g_object_remove_weak_pointer(G_OBJECT(g_page), reinterpret_cast<gpointer*>(&g_page));
    g_page = page;
    g_object_add_weak_pointer(G_OBJECT(page), reinterpret_cast<gpointer*>(&g_page));
}

gboolean collect_page_heap(gpointer) {
    if (g_page == nullptr) return G_SOURCE_CONTINUE;
    // The frame's script context in the form the engine's own calls take;
    // the newer accessor returns a wrapper that does not give it out.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    WebKitFrame* frame = webkit_web_page_get_main_frame(g_page);
    JSGlobalContextRef context = frame != nullptr ? webkit_frame_get_javascript_global_context(frame) : nullptr;
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (!torvel::linux_platform::collect_script_heap(context) && context != nullptr) return G_SOURCE_REMOVE;
    return G_SOURCE_CONTINUE;
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension* extension) {
    torvel::linux_platform::tune_allocators();
    g_signal_connect(extension, "page-created", G_CALLBACK(on_page_created), nullptr);
    // A whole-second timeout wakes together with the page's once-a-second tick.
    GSource* source = g_timeout_source_new_seconds(torvel::linux_platform::kScriptHeapCollectionPeriodSeconds);
    g_source_set_callback(source, collect_page_heap, nullptr, nullptr);
    g_source_set_static_name(source, "torvel: script heap collection");
    g_source_attach(source, g_main_context_get_thread_default());
    g_source_unref(source);
}
