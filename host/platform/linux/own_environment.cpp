#include "platform/linux/own_environment.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace torvel::linux_platform {

namespace {

// A name is recorded once: once set, the variable is no longer unset, so a
// second call for it returns before it gets here.
struct OwnNames {
    std::mutex mutex;
    std::vector<std::string> names;
};

OwnNames& own_names() {
    static OwnNames own;
    return own;
}

}  // namespace

void set_own_variable(const char* name, const char* value) {
    if (g_getenv(name) != nullptr) return;
    if (!g_setenv(name, value, FALSE)) return;
    OwnNames& own = own_names();
    const std::lock_guard<std::mutex> lock(own.mutex);
    own.names.emplace_back(name);
}

void leave_own_variables_out(GAppLaunchContext* context) {
    if (context == nullptr) return;
    OwnNames& own = own_names();
    const std::lock_guard<std::mutex> lock(own.mutex);
    for (const auto& name : own.names) g_app_launch_context_unsetenv(context, name.c_str());
}

}  // namespace torvel::linux_platform
