#pragma once

#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "platform/launcher_port.hpp"
#include "platform/sim/sim_world.hpp"

namespace torvel::sim {

// A simulated desktop shell. Applications in `apps` open directly; those in
// `shell_apps` are refused directly (code 2) but found through the shell;
// anything else is refused both ways. A fault on "launcher.open_app",
// "launcher.open_app_through_shell" or "launcher.open_uri" answers its code
// as the shell's result; "launcher.allow_set_foreground" fails that step.
class SimLauncher final : public LauncherPort {
public:
    explicit SimLauncher(SimWorld& world);

    void load(const Json& section);
    void set_apps(std::set<std::string> apps, std::set<std::string> shell_apps = {});
    // Every opened target, as "app:{id}", "shell:{id}" or "uri:{uri}".
    [[nodiscard]] std::vector<std::string> opened() const;

    PlatformResult<void> allow_set_foreground() override;
    ShellCode open_app(std::string_view app_id) override;
    ShellCode open_app_through_shell(std::string_view app_id) override;
    ShellCode open_uri(std::string_view uri) override;

private:
    SimWorld& m_world;
    mutable std::mutex m_mutex;
    std::set<std::string, std::less<>> m_apps;
    std::set<std::string, std::less<>> m_shell_apps;
    bool m_uris_open = true;
    std::vector<std::string> m_opened;
};

}  // namespace torvel::sim
