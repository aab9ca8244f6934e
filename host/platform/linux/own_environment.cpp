#include "platform/linux/own_environment.hpp"

#include <mutex>
#include <string>
#include <vector>

namespace torvel::linux_platform {

namespace {

std::mutex& names_mutex() {
    static std::mutex mutex;
    return mutex;
}

std::vector<std::string>& own_names() {
    static std::vector<std::string> names;
    return names;
}

}  // namespace

void set_own_variable(const char* name, const char* value) {
    if (g_getenv(name) != nullptr) return;
    if (!g_setenv(name, value, FALSE)) return;
    const std::lock_guard<std::mutex> lock(names_mutex());
    for (const auto& known : own_names())
        if (known == name) return;
    own_names().emplace_back(name);
}

void leave_own_variables_out(GAppLaunchContext* context) {
    if (context == nullptr) return;
    const std::lock_guard<std::mutex> lock(names_mutex());
    for (const auto& name : own_names()) g_app_launch_context_unsetenv(context, name.c_str());
}

}  // namespace torvel::linux_platform
