/*
 * Runs the load_settings and save_settings handlers end to end, from a JSON argument to the JSON
 * answer or error text, on real files under a temporary folder. The fixture chooses the folder
 * before a test starts, and run() builds a new context for each call, so settings saved by one
 * call reach the next only through the file on disk.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/platform.hpp"
#include "settings/settings_commands.hpp"
#include "testing/test_files.hpp"

namespace torvel {
namespace {

class NoEvents : public EventSink {
public:
    void emit(std::string_view, const Json&) override {}
};

class SettingsCommandsTest : public ::testing::Test {
protected:
    // m_folder lies one level below m_root and neither exists when a test body starts, so a test
    // can tell whether a command created anything. The test's name in the path keeps the tests of
    // this fixture apart.
    void SetUp() override {
        m_root = std::filesystem::temp_directory_path() /
                 ("torvel-settings-commands-" + std::to_string(test_support::test_run_id()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
        m_folder = m_root / "TORVEL";
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    CommandResult run(CommandHandler handler, const char* name, Json args) {
        CommandContext context{m_platform, m_events, m_folder};
        return handler(context, CommandArgs(name, std::move(args)));
    }

    std::filesystem::path m_root;
    std::filesystem::path m_folder;
    Platform m_platform;
    NoEvents m_events;
};

TEST_F(SettingsCommandsTest, partial_save_then_load_gives_the_completed_record_in_order) {
    auto saved = run(save_settings, "save_settings",
                     Json::parse(R"({"settings": {"clock": {"show_date": false}, "beta": true}})"));
    ASSERT_TRUE(saved.has_value()) << saved.error();
    EXPECT_TRUE(saved->is_null());

    auto loaded = run(load_settings, "load_settings", Json::object());
    ASSERT_TRUE(loaded.has_value());
    // show_date comes from the saved argument, while opacity belongs to a group the argument left
    // out and so shows the default, 94.
    EXPECT_EQ((*loaded)["clock"]["show_date"], false);
    EXPECT_EQ((*loaded)["appearance"]["opacity"], 94);
    EXPECT_FALSE(loaded->contains("beta"));
    std::vector<std::string> groups;
    for (const auto& [key, value] : loaded->items()) groups.push_back(key);
    EXPECT_EQ(groups, (std::vector<std::string>{"appearance", "motion", "behavior", "timer", "clock", "layout"}));
}

// The cases differ in where they stop: a missing key, a null in place of the record, a number out
// of range and a wrong type inside a group.
TEST_F(SettingsCommandsTest, rejects_a_malformed_argument_before_writing) {
    const std::pair<const char*, const char*> cases[] = {
        {"{}", "invalid args `settings` for command `save_settings`: command save_settings missing required key settings"},
        {R"({"settings": null})", "invalid args `settings` for command `save_settings`: invalid type: null, expected an object"},
        {R"({"settings": {"appearance": {"opacity": -3}}})",
         "invalid args `settings` for command `save_settings`: invalid value: integer `-3`, expected u32"},
        {R"({"settings": {"motion": {"animation_speed": true}}})",
         "invalid args `settings` for command `save_settings`: invalid type: boolean `true`, expected f64"},
    };
    for (const auto& [args, error] : cases) {
        SCOPED_TRACE(args);
        auto saved = run(save_settings, "save_settings", Json::parse(args));
        ASSERT_FALSE(saved.has_value());
        EXPECT_EQ(saved.error(), error);
    }
    // The root is the parent of the data folder, so its absence shows that none of the cases got
    // as far as creating a folder.
    EXPECT_FALSE(std::filesystem::exists(m_root));
}

TEST_F(SettingsCommandsTest, load_without_a_file_answers_the_defaults_without_creating_the_folder) {
    auto loaded = run(load_settings, "load_settings", Json::object());
    ASSERT_TRUE(loaded.has_value());
    // Compared as text because a JSON number 1 equals 1.0; only the dump shows that the fraction
    // is kept.
    EXPECT_EQ((*loaded)["motion"]["animation_speed"].dump(), "1.0");
    EXPECT_EQ((*loaded)["appearance"]["brand_name"], "TORVEL");
    EXPECT_FALSE(std::filesystem::exists(m_folder));
}

}  // namespace
}  // namespace torvel
