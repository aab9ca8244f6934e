/*
 * Runs read_devhost_config against a map in place of the real environment, covering the defaults,
 * accepted overrides and refused values.
 */
#include "devhost/devhost_config.hpp"

#include <gtest/gtest.h>

#include <map>

namespace torvel::devhost {
namespace {

// Global because EnvironmentLookup is a plain function pointer and cannot carry captured state.
// Each test assigns the whole map before reading, so nothing is left over from another test.
std::map<std::string, std::string> g_environment;

std::optional<std::string> fake_environment(const char* name) {
    auto found = g_environment.find(name);
    return found == g_environment.end() ? std::nullopt : std::optional(found->second);
}

TEST(DevhostConfig, defaults_to_a_free_port_with_a_fresh_token) {
    g_environment = {};
    auto config = read_devhost_config(fake_environment);
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->port, 0);
    EXPECT_EQ(config->token.size(), 64u);
}

TEST(DevhostConfig, takes_overrides_from_the_environment) {
    g_environment = {{"TORVEL_DEVHOST_PORT", "8123"}, {"TORVEL_DEVHOST_TOKEN", "fixed-token_for.tests~1"}};
    auto config = read_devhost_config(fake_environment);
    ASSERT_TRUE(config) << config.error();
    EXPECT_EQ(config->port, 8123);
    EXPECT_EQ(config->token, "fixed-token_for.tests~1");
}

TEST(DevhostConfig, refuses_values_it_cannot_use) {
    // Each value breaks one rule: above the range, signed, trailing text, too short, then long
    // enough but with characters outside the URL-safe set.
    const std::pair<const char*, const char*> cases[] = {
        {"TORVEL_DEVHOST_PORT", "65536"},
        {"TORVEL_DEVHOST_PORT", "-1"},
        {"TORVEL_DEVHOST_PORT", "80x"},
        {"TORVEL_DEVHOST_TOKEN", "short"},
        {"TORVEL_DEVHOST_TOKEN", "has spaces and enough length"},
        {"TORVEL_DEVHOST_TOKEN", "ampersand&in=the-token"},
    };
    for (const auto& [name, value] : cases) {
        g_environment = {{name, value}};
        auto config = read_devhost_config(fake_environment);
        ASSERT_FALSE(config) << name << "=" << value;
        // The message must name the variable, so the user knows which setting to correct.
        EXPECT_NE(config.error().find(name), std::string::npos) << config.error();
    }
}

}  // namespace
}  // namespace torvel::devhost
