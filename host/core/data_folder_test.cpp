/*
 * Checks which folder each combination of environment variables leads to, for the real and the
 * simulated platform, with a guard object that changes the process environment for one case at a
 * time.
 */
#include "core/data_folder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/process_environment.hpp"

namespace torvel {
namespace {

// Sets the three variables the folder depends on for one case and puts the
// previous values back afterwards.
class FolderEnvironment {
public:
    // A null argument removes the variable, while "" sets it to empty, so the cases can tell the
    // two apart.
    FolderEnvironment(const char* appdata, const char* config, const char* home) {
        set("APPDATA", appdata);
        set("XDG_CONFIG_HOME", config);
        set("HOME", home);
    }
    // A variable that was absent before is removed again rather than left empty.
    ~FolderEnvironment() {
        for (const auto& [name, value] : m_saved) {
            if (value) {
                environment::set_variable(name, *value);
            } else {
                environment::remove_variable(name);
            }
        }
    }

private:
    void set(const char* name, const char* value) {
        const char* old = std::getenv(name);
        // The old value is copied before the change, because the pointer from getenv may not
        // survive a later write to the environment.
        m_saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        if (value) {
            environment::set_variable(name, value);
        } else {
            environment::remove_variable(name);
        }
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> m_saved;
};

TEST(DataFolder, the_simulated_platform_never_shares_the_real_folder_unless_appdata_says_so) {
    struct Case {
        const char* appdata;
        const char* config;
        const char* home;
        const char* real;
        const char* simulated;
    };
    // The rows step down the order of lookup, each losing one more source; the third shows that an
    // empty APPDATA behaves like a missing one.
    const Case cases[] = {
        {"/a", "/c", "/h", "/a/TORVEL", "/a/TORVEL"},
        {nullptr, "/c", "/h", "/c/TORVEL", "/c/TORVEL-sim"},
        {"", "/c", "/h", "/c/TORVEL", "/c/TORVEL-sim"},
        {nullptr, nullptr, "/h", "/h/.config/TORVEL", "/h/.config/TORVEL-sim"},
        {nullptr, nullptr, nullptr, "./TORVEL", "./TORVEL-sim"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.real);
        // Lives for one loop pass, so each case starts from the restored environment.
        const FolderEnvironment environment(c.appdata, c.config, c.home);
        // Compared as paths: Windows joins with either separator.
        EXPECT_EQ(resolve_data_folder(DataFolderUse::real_platform), std::filesystem::path(c.real));
        EXPECT_EQ(resolve_data_folder(DataFolderUse::simulated_platform), std::filesystem::path(c.simulated));
    }
}

}  // namespace
}  // namespace torvel
