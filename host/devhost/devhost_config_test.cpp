#include "devhost/devhost_config.hpp"

#include <gtest/gtest.h>

#include <map>

namespace torvel::devhost {
namespace {

std::map<std::string, std::string> g_environment;

std::optional<std::string> fake_environment(const char* name) {
    auto found = g_environment.find(name);
    return found == g_environment.end() ? std::nullopt : std::optional(found->second);
}

TEST(DevhostConfig, defaults_to_linux_on_a_free_port_with_a_fresh_token) {
    g_environment = {};
    auto config = read_devhost_config(fake_environment);
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->port, 0);
    EXPECT_EQ(config->platform, PlatformChoice::linux_desktop);
    EXPECT_EQ(config->token.size(), 64u);
    EXPECT_FALSE(config->scenario);
}

TEST(DevhostConfig, takes_overrides_from_the_environment) {
    g_environment = {{"TORVEL_DEVHOST_PORT", "8123"},
                     {"TORVEL_DEVHOST_TOKEN", "fixed-token_for.tests~1"},
                     {"TORVEL_PLATFORM", "sim"},
                     {"TORVEL_SIM_SCENARIO", "/tmp/scenario.json"}};
    auto config = read_devhost_config(fake_environment);
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->port, 8123);
    EXPECT_EQ(config->token, "fixed-token_for.tests~1");
    EXPECT_EQ(config->platform, PlatformChoice::simulated);
    EXPECT_EQ(config->scenario, std::filesystem::path("/tmp/scenario.json"));
}

TEST(DevhostConfig, refuses_values_it_cannot_use) {
    const std::pair<const char*, const char*> cases[] = {
        {"TORVEL_DEVHOST_PORT", "65536"},
        {"TORVEL_DEVHOST_PORT", "-1"},
        {"TORVEL_DEVHOST_PORT", "80x"},
        {"TORVEL_DEVHOST_TOKEN", "short"},
        {"TORVEL_DEVHOST_TOKEN", "has spaces and enough length"},
        {"TORVEL_DEVHOST_TOKEN", "ampersand&in=the-token"},
        {"TORVEL_PLATFORM", "windows"},
    };
    for (const auto& [name, value] : cases) {
        g_environment = {{name, value}};
        auto config = read_devhost_config(fake_environment);
        ASSERT_FALSE(config) << name << "=" << value;
        EXPECT_NE(config.error().find(name), std::string::npos) << config.error();
    }
}

}  // namespace
}  // namespace torvel::devhost
