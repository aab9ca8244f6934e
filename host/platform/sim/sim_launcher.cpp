/*
 * Answers launch requests from configured sets of application ids and a flag for URIs, and records
 * each target that opens. Every request asks the world's faults first and returns a scripted code
 * before it takes the lock, so a faulted launch leaves no record. The mutex guards the sets, the
 * flag and the record together.
 */
#include "platform/sim/sim_launcher.hpp"

namespace torvel::sim {

SimLauncher::SimLauncher(SimWorld& world) : m_world(world) {}

void SimLauncher::load(const Json& section) {
    if (!section.is_object()) return;
    // A key that is missing or not an array leaves the target set as it was, while an empty array
    // clears it. The lambda takes no lock itself, so it must run under the one below.
    auto read_set = [&](const char* key, std::set<std::string, std::less<>>& target) {
        if (auto v = section.find(key); v != section.end() && v->is_array()) {
            target.clear();
            for (const auto& id : *v) {
                if (id.is_string()) target.insert(id.get<std::string>());
            }
        }
    };
    std::lock_guard lock(m_mutex);
    read_set("apps", m_apps);
    read_set("shell_apps", m_shell_apps);
    if (auto v = section.find("uris_open"); v != section.end() && v->is_boolean()) m_uris_open = v->get<bool>();
}

void SimLauncher::set_apps(std::set<std::string> apps, std::set<std::string> shell_apps) {
    std::lock_guard lock(m_mutex);
    // The members use a transparent comparator, which makes them a different set type, so the
    // elements are copied across rather than the whole set moved.
    m_apps = {apps.begin(), apps.end()};
    m_shell_apps = {shell_apps.begin(), shell_apps.end()};
}

std::vector<std::string> SimLauncher::opened() const {
    std::lock_guard lock(m_mutex);
    return m_opened;
}

PlatformResult<void> SimLauncher::allow_set_foreground() {
    if (auto error = m_world.faults.check("launcher.allow_set_foreground")) return std::unexpected(*error);
    return {};
}

ShellCode SimLauncher::open_app(std::string_view app_id) {
    if (auto error = m_world.faults.check("launcher.open_app")) return error->code;
    std::lock_guard lock(m_mutex);
    if (!m_apps.contains(app_id)) return kShellFileNotFound;
    m_opened.push_back("app:" + std::string(app_id));
    return kShellOpened;
}

ShellCode SimLauncher::open_app_through_shell(std::string_view app_id) {
    if (auto error = m_world.faults.check("launcher.open_app_through_shell")) return error->code;
    std::lock_guard lock(m_mutex);
    // Directly launchable applications open this way too, so m_shell_apps needs to hold only those
    // that open_app() refuses.
    if (!m_apps.contains(app_id) && !m_shell_apps.contains(app_id)) return kShellFileNotFound;
    m_opened.push_back("shell:" + std::string(app_id));
    return kShellOpened;
}

ShellCode SimLauncher::open_uri(std::string_view uri) {
    if (auto error = m_world.faults.check("launcher.open_uri")) return error->code;
    std::lock_guard lock(m_mutex);
    if (!m_uris_open) return kShellNoAssociation;
    m_opened.push_back("uri:" + std::string(uri));
    return kShellOpened;
}

}  // namespace torvel::sim
