/*
 * Checks the settings store against real files in a temporary folder: tests lay down a text or
 * save a record, call load, peek or save, and compare the answer, the diagnostic lines and which
 * files exist afterwards. The fixture's load() collects diagnostics in m_diagnostics, which keeps
 * growing within a test unless it is cleared. The last test also runs saves in a child process and
 * kills it midway, to see what the parent can still read.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <thread>
#include <vector>

#include "core/json_limits.hpp"
#include "settings/settings_store.hpp"
#include "settings/settings_text_reader.hpp"
#include "testing/crashable_child.hpp"
#include "testing/test_files.hpp"

namespace torvel {
namespace {

// Binary mode keeps line breaks untranslated, so comparisons are byte for byte. An empty file and
// a missing one both give an empty string.
std::string read_text(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    std::stringstream buffer;
    buffer << stream.rdbuf();
    return buffer.str();
}

// Creates the parent folders itself, so a test can call it before anything exists. The stream
// closes on return, which puts the whole text in the file before the store reads it.
void write_text(const std::filesystem::path& file, std::string_view text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream stream(file, std::ios::binary | std::ios::trunc);
    stream << text;
}

class SettingsStoreTest : public ::testing::Test {
protected:
    // Only the paths are prepared; the folder is left uncreated so that tests can observe whether
    // the store creates it.
    void SetUp() override {
        m_root = std::filesystem::temp_directory_path() /
                 ("torvel-settings-test-" + std::to_string(test_support::test_run_id()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_root);
        m_folder = m_root / "TORVEL";
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // The three names are spelled out instead of taken from the store's constants, so a changed
    // file name makes tests fail.
    [[nodiscard]] std::filesystem::path file() const { return m_folder / "settings.json"; }
    [[nodiscard]] std::filesystem::path corrupt() const { return m_folder / "settings.json.corrupt"; }
    [[nodiscard]] std::filesystem::path temporary() const { return m_folder / "settings.json.tmp"; }

    std::expected<AppSettings, std::string> load() {
        // emplace_back copies the line into a string of its own, because the view it receives
        // points at text that lives only during the call.
        return load_settings_file(m_folder, [this](std::string_view line) { m_diagnostics.emplace_back(line); });
    }

    std::filesystem::path m_root;
    std::filesystem::path m_folder;
    std::vector<std::string> m_diagnostics;
};

// expected_change is applied to a default record, so a case states only how the result differs
// from the defaults.
struct ReadableCase {
    const char* name;
    const char* text;
    std::function<void(AppSettings&)> expected_change;
};

TEST_F(SettingsStoreTest, reads_partial_files_over_the_defaults_and_ignores_unknown_keys) {
    const ReadableCase cases[] = {
        {"empty object", "{}", [](AppSettings&) {}},
        {"one clock field", R"({ "clock": { "use_24_hour": false } })",
         [](AppSettings& s) { s.clock.use_24_hour = false; }},
        {"unknown keys anywhere", R"({"beta": true, "appearance": {"opacity": 30, "glow": [1, {"x": 1}]}, "extra": null})",
         [](AppSettings& s) { s.appearance.opacity = 30; }},
        {"nested layout group",
         R"({"layout": {"visible_tabs": {"media": false}}, "motion": {"animation_speed": 2}})",
         [](AppSettings& s) {
             // The sibling tabs are not mentioned in the text and must keep their defaults, so
             // merging has to work below the first level too. The speed is written as the integer
             // 2 and must arrive as 2.0.
             s.layout.visible_tabs.media = false;
             s.motion.animation_speed = 2.0;
         }},
        {"strings are carried unchecked", R"({"appearance": {"mode": "sideways", "accent_color": ""}})",
         [](AppSettings& s) {
             // The reader checks that these are strings and nothing more: an unknown mode is
             // carried as it is, and an empty color is not replaced by the default.
             s.appearance.mode = "sideways";
             s.appearance.accent_color = "";
         }},
        {"largest u32 and zero", R"({"timer": {"last_custom_minutes": 4294967295}, "appearance": {"opacity": 0}})",
         [](AppSettings& s) {
             // 4294967295 is the largest value 32 bits can hold. The zero shows that a value which
             // is present but zero is not taken for a missing one.
             s.timer.last_custom_minutes = 4294967295u;
             s.appearance.opacity = 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_text(file(), c.text);
        AppSettings expected;
        c.expected_change(expected);
        auto loaded = load();
        ASSERT_TRUE(loaded.has_value()) << loaded.error();
        EXPECT_EQ(*loaded, expected);
        // The list is not cleared between cases, so one stray line from an earlier case would fail
        // here as well.
        EXPECT_TRUE(m_diagnostics.empty());
        EXPECT_TRUE(std::filesystem::exists(file()));
    }
}

TEST_F(SettingsStoreTest, sets_a_damaged_file_aside_and_answers_the_defaults) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({ "appearance": { "opacity": 94.5 } })",
         "invalid type: floating point `94.5`, expected u32 at line 1 column 33"},
        {"{\n  \"appearance\": {\n    \"opacity\": 94,\n    \"opacity\": 95\n  }\n}",
         "duplicate field `opacity` at line 4 column 13"},
        {R"({"beta": 1, "beta": 2})", "duplicate field `beta` at line 1 column 18"},
        {R"({"timer": {"last_custom_minutes": -1}})", "invalid value: integer `-1`, expected u32 at line 1 column 36"},
        {R"({"timer": {"last_custom_minutes": 4294967296}})",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 44"},
        {R"({"appearance": {"opacity": 94.0}})", "invalid type: floating point `94.0`, expected u32 at line 1 column 31"},
        {R"({"clock": {"show_date": "no"}})", "invalid type: string \"no\", expected a boolean at line 1 column 28"},
        {R"({"clock": {"show_date": null}})", "invalid type: null, expected a boolean at line 1 column 28"},
        {R"({"motion": {"animation_speed": "fast"}})", "invalid type: string \"fast\", expected f64 at line 1 column 37"},
        {R"({"layout": {"visible_tabs": []}})", "invalid type: sequence, expected an object at line 1 column 29"},
        {R"({"clock": 1})", "invalid type: integer `1`, expected an object at line 1 column 11"},
        {"[]", "invalid type: sequence, expected an object at line 1 column 1"},
        {"", "syntax error while parsing value - unexpected end of input; expected '[', '{', or a literal at line 1 column 0"},
        {"{} {}", "syntax error while parsing value - unexpected '{'; expected end of input at line 1 column 4"},
        {"{\"clock\": {", "syntax error while parsing object key - unexpected end of input; expected string literal at line 1 column 11"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        // Each case expects exactly one line, so those of the previous case must go first.
        m_diagnostics.clear();
        write_text(file(), text);
        auto loaded = load();
        ASSERT_TRUE(loaded.has_value()) << loaded.error();
        EXPECT_EQ(*loaded, AppSettings{});
        ASSERT_EQ(m_diagnostics.size(), 1u);
        EXPECT_EQ(m_diagnostics[0], "[TORVEL] settings.json is corrupt (" + std::string(error) + "); preserved as " +
                                        corrupt().string() + " and loading defaults");
        // The damaged text is kept as it was, replacing any older copy, and
        // no new settings file is written.
        EXPECT_EQ(read_text(corrupt()), text);
        EXPECT_FALSE(std::filesystem::exists(file()));
    }
}

TEST_F(SettingsStoreTest, missing_file_answers_defaults_and_creates_nothing) {
    auto loaded = load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, AppSettings{});
    // Checking the root, not just the data folder, shows that no parent folder was made either.
    EXPECT_FALSE(std::filesystem::exists(m_root));
}

TEST_F(SettingsStoreTest, unreadable_file_fails_with_the_system_text) {
    // The byte 0xff never occurs in valid UTF-8. The text is refused while it is read, before the
    // JSON parser sees it, so this is an error and not a damaged file to set aside.
    write_text(file(), "{\"appearance\": {\"brand_name\": \"\xff\"}}");
    auto invalid_text = load();
    ASSERT_FALSE(invalid_text.has_value());
    EXPECT_EQ(invalid_text.error(), "stream did not contain valid UTF-8");

    std::filesystem::remove(file());
    // A folder under the file's name passes the existence check, so the failure has to come from
    // the read.
    std::filesystem::create_directories(file());
    auto directory = load();
    ASSERT_FALSE(directory.has_value());
    EXPECT_EQ(directory.error(), test_support::error_text_of(test_support::FileFault::is_a_directory));

    // A file far larger than any settings is refused without being read or
    // set aside as damaged.
    std::filesystem::remove(file());
    write_text(file(), "");
    // One byte above the limit: 8388608 is 8 × 1024 × 1024, and the file becomes 8388609 bytes
    // long.
    std::filesystem::resize_file(file(), kSettingsTextSizeLimit + 1);  // sparse, costs nothing
    auto huge = load();
    ASSERT_FALSE(huge.has_value());
    EXPECT_EQ(huge.error(), "file is larger than 8388608 bytes");
    EXPECT_TRUE(std::filesystem::exists(file()));
    // Covers all three failures above, since nothing has cleared the list in between.
    EXPECT_TRUE(m_diagnostics.empty());
}

TEST_F(SettingsStoreTest, saves_the_exact_file_format) {
    AppSettings settings;
    // One value differs from the defaults, so the expected text also proves that the record passed
    // in is what gets written.
    settings.clock.show_date = false;
    ASSERT_TRUE(save_settings_file(m_folder, settings).has_value());
    // Readable by the user only (where the system keeps file access at all).
    if (test_support::system_keeps_file_access_lists()) {
        EXPECT_TRUE(test_support::only_owner_may_access(file()));
    }
    // Compared byte for byte: key order, two-space indentation, 1.0 with its fraction, and no line
    // break after the last brace. A change to the defaults or to the field listing has to be
    // repeated here.
    EXPECT_EQ(read_text(file()), R"({
  "appearance": {
    "mode": "island",
    "opacity": 94,
    "accent_color": "#EB0028",
    "use_album_accent": true,
    "theme_preset": "torvel",
    "brand_name": "TORVEL",
    "logo_data_url": ""
  },
  "motion": {
    "animation_speed": 1.0,
    "reduced_motion_override": "system"
  },
  "behavior": {
    "launch_at_startup": false,
    "pause_other_sessions": false,
    "visibility_mode": "auto",
    "display": "primary",
    "display_name": ""
  },
  "timer": {
    "last_custom_label": "",
    "last_custom_minutes": 25
  },
  "clock": {
    "use_24_hour": true,
    "show_seconds": true,
    "show_date": false,
    "show_expanded_clock": true
  },
  "layout": {
    "visible_tabs": {
      "timer": true,
      "media": true,
      "notifications": true,
      "settings": true,
      "prism": true,
      "productivity": true
    },
    "idle_indicators": {
      "media": true,
      "battery": true,
      "notifications": true
    }
  }
})");
    EXPECT_FALSE(std::filesystem::exists(temporary()));
}

TEST_F(SettingsStoreTest, a_file_from_before_the_monitor_choice_loads_with_the_primary_monitor) {
    // The group is present but lacks display and display_name, so defaults must be filled in field
    // by field and not only for whole groups.
    write_text(file(), R"({"behavior": {"launch_at_startup": true, "pause_other_sessions": false, "visibility_mode": "auto"}})");
    auto loaded = load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(loaded->behavior.launch_at_startup);
    EXPECT_EQ(loaded->behavior.display, "primary");
    EXPECT_EQ(loaded->behavior.display_name, "");

    AppSettings chosen;
    chosen.behavior.display = "named";
    chosen.behavior.display_name = "DUMMY1";
    ASSERT_TRUE(save_settings_file(m_folder, chosen).has_value());
    // Peeking must see the same values that were just saved, which ties the writer and the quiet
    // reader together.
    auto peeked = peek_settings_file(m_folder);
    ASSERT_TRUE(peeked.has_value());
    EXPECT_EQ(peeked->behavior, chosen.behavior);
}

TEST_F(SettingsStoreTest, peeking_leaves_a_damaged_file_for_the_load_to_report) {
    // The text breaks off after a colon, so it is damaged in a way that would make load() move the
    // file away.
    write_text(file(), "{\"behavior\": ");
    EXPECT_FALSE(peek_settings_file(m_folder).has_value());
    EXPECT_TRUE(std::filesystem::exists(file()));
    EXPECT_FALSE(std::filesystem::exists(corrupt()));
    EXPECT_TRUE(m_diagnostics.empty());
}

TEST_F(SettingsStoreTest, round_trips_text_and_numbers) {
    AppSettings settings;
    // The quotes and the line break must be escaped in JSON and the cup takes several bytes in
    // UTF-8, so both escaping and encoding are exercised.
    settings.appearance.brand_name = "Zento Brix ☕ \"quoted\"\n";
    settings.appearance.logo_data_url = "data:image/png;base64,AAAA";
    // 0.75 has an exact binary form, so the equality check below does not depend on rounding.
    settings.motion.animation_speed = 0.75;
    settings.timer.last_custom_minutes = 90;
    ASSERT_TRUE(save_settings_file(m_folder, settings).has_value());
    auto loaded = load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(*loaded, settings);
}

TEST_F(SettingsStoreTest, failed_rename_removes_the_temporary_file_and_keeps_the_old_one) {
    // A folder in the file's place makes the final rename fail, whoever runs the test.
    std::filesystem::create_directories(file());
    // The file inside gives the test something to read back, to show that the failed save left the
    // old content alone.
    write_text(file() / "kept", "old");
    // The data folder already exists, so creating it succeeds and the error comes from replacing
    // the file.
    auto saved = save_settings_file(m_folder, AppSettings{});
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), test_support::error_text_of(test_support::FileFault::is_a_directory));
    EXPECT_FALSE(std::filesystem::exists(temporary()));
    EXPECT_EQ(read_text(file() / "kept"), "old");
}

TEST_F(SettingsStoreTest, folder_that_cannot_be_created_fails_without_writing) {
    write_text(m_root / "blocker", "a file where a folder should be");
    // The path runs through an ordinary file, so creating the folder fails and save_settings_file
    // returns before it tries to write any settings.
    auto saved = save_settings_file(m_root / "blocker" / "TORVEL", AppSettings{});
    ASSERT_FALSE(saved.has_value());
    EXPECT_EQ(saved.error(), test_support::error_text_of(test_support::FileFault::not_a_directory));
}

TEST_F(SettingsStoreTest, saves_killed_at_random_moments_never_leave_an_unreadable_file) {
    // The fixed seed repeats the same sequence of random numbers on each run, though the exact
    // moment of a kill still depends on scheduling.
    std::mt19937 random(20240501u);
    AppSettings first;
    // A complete file must exist before the first round, because a child may be killed before its
    // own first save finishes.
    ASSERT_TRUE(save_settings_file(m_folder, first).has_value());
    for (int round = 0; round < 25; ++round) {
        auto child = test_support::CrashableChild::start([this] {
            AppSettings settings;
            // The loop has no end condition; the child stops only when the parent kills it.
            for (std::uint32_t i = 0;; ++i) {
                settings.timer.last_custom_minutes = i;
                // The length runs from 0 to 4999 and starts over, so successive files differ in
                // size and a mixture of two records would be likely to show up as broken text.
                settings.appearance.logo_data_url.assign(i % 5000, 'A');
                (void)save_settings_file(m_folder, settings);
            }
        });
        // Waits between 0.5 and 20 milliseconds, so that kills land at different stages of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(500, 20000)(random)));
        ASSERT_TRUE(child.kill());

        // Parses the file directly instead of calling load(), which would set a damaged file aside
        // and answer the defaults, hiding the very fault this test looks for.
        auto text = read_settings_text(read_text(file()));
        ASSERT_TRUE(text.has_value()) << "round " << round << ": " << text.error();
    }
    // After all rounds the normal load must accept the file without a diagnostic.
    // settings.json.tmp is not checked, since a killed save can leave one behind.
    auto loaded = load();
    ASSERT_TRUE(loaded.has_value());
    EXPECT_TRUE(m_diagnostics.empty());
    EXPECT_FALSE(std::filesystem::exists(corrupt()));
}

}  // namespace
}  // namespace torvel
