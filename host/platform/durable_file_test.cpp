#include "platform/durable_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

#include "testing/test_files.hpp"

namespace torvel::files {
namespace {

using test_support::FileFault;
using test_support::error_text_of;

class DurableFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder = test_support::make_temporary_folder("torvel-durable");
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    void write(const std::filesystem::path& file, const std::string& text) {
        std::ofstream(file, std::ios::binary) << text;
    }
    static std::string read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::filesystem::path m_folder;
};

TEST_F(DurableFileTest, reads_whole_files_within_the_cap_and_reports_each_failure_one_way) {
    const auto file = m_folder / "file.json";
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::uint64_t cap;
        bool text;
        std::string expected;  // the content, or the failure's text
        std::optional<ReadFailure::Kind> failure;
    };
    const Case cases[] = {
        {"whole file", [&] { write(file, "caf\xC3\xA9"); }, kNoSizeCap, true, "caf\xC3\xA9", std::nullopt},
        {"exactly the cap", [&] { write(file, "12345"); }, 5, false, "12345", std::nullopt},
        {"one byte over the cap", [&] { write(file, "123456"); }, 5, false, "file is larger than 5 bytes",
         ReadFailure::Kind::too_large},
        {"empty", [&] { write(file, ""); }, 0, true, "", std::nullopt},
        {"bytes that are not text", [&] { write(file, "ab\xC3"); }, kNoSizeCap, true,
         "stream did not contain valid UTF-8", ReadFailure::Kind::not_utf8},
        {"the same bytes read as bytes", [&] { write(file, "ab\xC3"); }, kNoSizeCap, false, "ab\xC3", std::nullopt},
        {"missing", [] {}, kNoSizeCap, true, error_text_of(FileFault::missing), ReadFailure::Kind::missing},
        {"a folder", [&] { std::filesystem::create_directories(file); }, kNoSizeCap, true,
         error_text_of(FileFault::is_a_directory), ReadFailure::Kind::failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(file);
        c.arrange();
        auto content = c.text ? read_text_file(file, c.cap) : read_file(file, c.cap);
        if (c.failure) {
            ASSERT_FALSE(content.has_value()) << *content;
            EXPECT_EQ(content.error().kind, *c.failure);
            EXPECT_EQ(content.error().text(), c.expected);
        } else {
            ASSERT_TRUE(content.has_value()) << content.error().text();
            EXPECT_EQ(*content, c.expected);
        }
    }
}

TEST_F(DurableFileTest, an_oversized_file_is_refused_before_it_is_read) {
    const auto file = m_folder / "huge";
    write(file, "");
    std::filesystem::resize_file(file, std::uintmax_t{1} << 32);  // sparse, costs nothing
    auto content = read_file(file, (std::uint64_t{1} << 32) - 1);
    ASSERT_FALSE(content.has_value());
    EXPECT_EQ(content.error().kind, ReadFailure::Kind::too_large);
}

TEST_F(DurableFileTest, replacing_leaves_the_whole_new_file_or_the_whole_old_one) {
    const auto target = m_folder / "settings.json";
    const auto temporary = m_folder / "settings.json.tmp";

    ASSERT_TRUE(replace_file(target, "first").has_value());
    EXPECT_EQ(read(target), "first");
    ASSERT_TRUE(replace_file(target, "second, longer").has_value());
    EXPECT_EQ(read(target), "second, longer");
    EXPECT_FALSE(std::filesystem::exists(temporary));

    // The temporary name is taken by a folder: the write fails, names the
    // temporary file, and the previous content stays.
    std::filesystem::create_directories(temporary / "keep");
    auto blocked = replace_file(target, "third");
    ASSERT_FALSE(blocked.has_value());
    EXPECT_EQ(blocked.error().file, temporary);
    EXPECT_EQ(os_error_text(blocked.error().error), error_text_of(FileFault::is_a_directory));
    EXPECT_EQ(read(target), "second, longer");
    std::filesystem::remove_all(temporary);

    // The target is a folder with content: the rename fails, names the
    // target, and the temporary file is gone.
    const auto folder_target = m_folder / "taken";
    std::filesystem::create_directories(folder_target / "keep");
    auto refused = replace_file(folder_target, "text");
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().file, folder_target);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "taken.tmp"));

    auto no_folder = replace_file(m_folder / "missing" / "file", "text");
    ASSERT_FALSE(no_folder.has_value());
    EXPECT_EQ(os_error_text(no_folder.error().error), error_text_of(FileFault::missing_folder));
}

TEST_F(DurableFileTest, owner_only_files_are_closed_to_others_from_the_first_byte) {
    if (!test_support::system_keeps_file_access_lists()) {
        GTEST_SKIP() << "this system keeps no access list on files (Wine maps them to Unix mode bits only)";
    }
    const auto target = m_folder / "key.bin";
    // A temporary file left behind by an earlier run with open permissions.
    write(m_folder / "key.bin.tmp", "stale");
    std::filesystem::permissions(m_folder / "key.bin.tmp", std::filesystem::perms::all);
    ASSERT_TRUE(replace_file(target, std::string("\0secret", 7), Access::owner_only).has_value());
    EXPECT_EQ(read(target), std::string("\0secret", 7));
    EXPECT_TRUE(test_support::only_owner_may_access(target));
}

TEST_F(DurableFileTest, folders_and_removals) {
    const auto nested = m_folder / "a" / "b";
    ASSERT_TRUE(create_folder(nested).has_value());
    EXPECT_TRUE(std::filesystem::is_directory(nested));
    write(m_folder / "blocker", "");
    auto blocked = create_folder(m_folder / "blocker" / "c");
    ASSERT_FALSE(blocked.has_value());
    EXPECT_EQ(os_error_text(blocked.error()), error_text_of(FileFault::not_a_directory));

    write(nested / "file", "x");
    ASSERT_TRUE(remove_file(nested / "file").has_value());
    EXPECT_FALSE(std::filesystem::exists(nested / "file"));
    EXPECT_TRUE(remove_file(nested / "file").has_value()) << "a missing file counts as removed";
}

}  // namespace
}  // namespace torvel::files
