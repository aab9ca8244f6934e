#include "platform/linux/allocator_tuning.hpp"

#include <dlfcn.h>
#include <elf.h>
#include <jsc/jsc.h>
#include <link.h>
#include <glib.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace torvel::linux_platform {

namespace {

// The period is a global of WebKit's allocator library that WebKit exports
// for its own use, not part of its stable interface. It is only touched in the
// releases it was checked in, where it is a double, and only when the symbol
// has a double's size.
bool release_is_known() {
    const unsigned major = jsc_get_major_version();
    const unsigned minor = jsc_get_minor_version();
    return major == 2 && minor >= 40 && minor <= 52;
}

double* period_variable() {
    if (!release_is_known()) return nullptr;
    void* address = dlsym(RTLD_DEFAULT, "pas_scavenger_period_in_milliseconds");
    if (address == nullptr) return nullptr;
    Dl_info info{};
    void* entry = nullptr;
    if (dladdr1(address, &info, &entry, RTLD_DL_SYMENT) == 0 || entry == nullptr) return nullptr;
    const auto* symbol = static_cast<const ElfW(Sym)*>(entry);
    // The type bits sit in the same place in 32- and 64-bit symbols.
    if (ELF64_ST_TYPE(symbol->st_info) != STT_OBJECT || symbol->st_size != sizeof(double)) return nullptr;
    return static_cast<double*>(address);
}

}  // namespace

bool slow_allocator_scavenger(double period_ms) {
    double* period = period_variable();
    if (period == nullptr || !(period_ms > 0.0)) return false;
    // The scavenger reads it afresh before each wait; a torn read is impossible
    // for an aligned double on the platforms WebKit supports.
    *period = period_ms;
    return true;
}

double allocator_scavenger_period() {
    const double* period = period_variable();
    return period != nullptr ? *period : -1.0;
}

bool trim_system_allocator() {
#if defined(__GLIBC__)
    return malloc_trim(0) != 0;
#else
    return false;
#endif
}

bool trim_system_allocator_periodically(unsigned period_seconds) {
    if (period_seconds == 0) return false;
    // A whole-second timeout is woken together with the context's other
    // whole-second timeouts, so the trim wakes the process at most once a
    // period.
    GSource* source = g_timeout_source_new_seconds(period_seconds);
    g_source_set_callback(
        source,
        [](gpointer) -> gboolean {
            trim_system_allocator();
            return G_SOURCE_CONTINUE;
        },
        nullptr, nullptr);
    g_source_set_static_name(source, "torvel: system allocator trim");
    g_source_attach(source, g_main_context_get_thread_default());
    g_source_unref(source);
    return true;
}

void tune_allocators() {
    slow_allocator_scavenger();
    trim_system_allocator_periodically();
}

}  // namespace torvel::linux_platform
