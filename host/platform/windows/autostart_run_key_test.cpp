/*
 * Runs the autostart port against the registry and checks the two stored values after its calls.
 * run_value and approval_record read the registry directly, so a mistake shared by the port's
 * writing and reading would still show. The user's switch-off is imitated by writing Explorer's
 * record without going through the port.
 */
#include "platform/windows/autostart_run_key.hpp"

#include <windows.h>

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <vector>

#include "platform/windows/wide_text.hpp"

namespace torvel::windows_platform {
namespace {

// Works on the real per-user Run key (tests/windows/run.sh gives Wine a
// private prefix) under a value name of its own, removed again at the end.
class RunKeyAutostartTest : public ::testing::Test {
protected:
    // The results are ignored because a test may already have removed either value.
    void TearDown() override {
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, m_name.c_str());
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kStartupApprovedKey, m_name.c_str());
    }

    std::optional<std::wstring> run_value() const {
        std::array<wchar_t, 1024> text{};
        // The size is in bytes, 2048 here, not the 1024 characters of the array.
        DWORD size = sizeof text;
        if (RegGetValueW(HKEY_CURRENT_USER, kRunKey, m_name.c_str(), RRF_RT_REG_SZ, nullptr, text.data(), &size) !=
            ERROR_SUCCESS) {
            return std::nullopt;
        }
        // RegGetValueW makes sure a string ends in a null, so the text can be read up to it.
        return std::wstring(text.data());
    }
    std::optional<std::vector<BYTE>> approval_record() const {
        std::vector<BYTE> record(64);
        DWORD size = static_cast<DWORD>(record.size());
        if (RegGetValueW(HKEY_CURRENT_USER, kStartupApprovedKey, m_name.c_str(), RRF_RT_REG_BINARY, nullptr,
                         record.data(), &size) != ERROR_SUCCESS) {
            return std::nullopt;
        }
        // size now holds the stored length, so a 12-byte record shrinks the vector from 64 to 12.
        record.resize(size);
        return record;
    }
    // What Explorer writes when the user switches the entry off in its list.
    void switch_off_as_the_user_would() const {
        // The port looks only at the odd first byte; the last eight bytes take the place of the
        // switch-off time.
        const std::array<BYTE, 12> off = {0x03, 0, 0, 0, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x01};
        ASSERT_EQ(RegSetKeyValueW(HKEY_CURRENT_USER, kStartupApprovedKey, m_name.c_str(), REG_BINARY, off.data(),
                                  static_cast<DWORD>(off.size())),
                  ERROR_SUCCESS);
    }

    // The process id keeps test processes running at the same time off each other's values.
    std::wstring m_name = L"TORVEL-test-" + std::to_wstring(GetCurrentProcessId());
    std::wstring m_executable = L"C:\\Program Files\\TORVEL\\torvel.exe";
    // Must stay declared after m_name and m_executable: members are initialised in declaration
    // order and this one reads both.
    std::shared_ptr<AutostartPort> m_port = make_run_key_autostart_port(m_name, m_executable);
};

TEST_F(RunKeyAutostartTest, enabling_writes_the_quoted_executable_without_arguments_and_disabling_removes_it) {
    // Comparing the whole result with false means that an error fails the check too.
    ASSERT_EQ(m_port->is_enabled(), false);
    ASSERT_TRUE(m_port->enable());
    EXPECT_EQ(run_value(), L"\"C:\\Program Files\\TORVEL\\torvel.exe\"");
    EXPECT_EQ(m_port->is_enabled(), true);

    ASSERT_TRUE(m_port->disable());
    EXPECT_EQ(run_value(), std::nullopt);
    EXPECT_EQ(m_port->is_enabled(), false);
    // Already off: still a success.
    EXPECT_TRUE(m_port->disable());
}

TEST_F(RunKeyAutostartTest, an_entry_the_user_switched_off_reads_as_off_until_enabled_again) {
    ASSERT_TRUE(m_port->enable());
    switch_off_as_the_user_would();
    EXPECT_EQ(m_port->is_enabled(), false);
    // Switching off leaves the command in place, so the record alone made the entry read as off.
    EXPECT_TRUE(run_value().has_value());

    ASSERT_TRUE(m_port->enable());
    EXPECT_EQ(m_port->is_enabled(), true);
    auto record = approval_record();
    ASSERT_TRUE(record.has_value());
    EXPECT_EQ(record->at(0) & 0x01, 0);

    ASSERT_TRUE(m_port->disable());
    EXPECT_EQ(approval_record(), std::nullopt);
}

TEST(RunningExecutable, is_the_full_path_of_this_process_image) {
    const std::wstring path = running_executable_path();
    EXPECT_TRUE(path.ends_with(L"\\windows_tests.exe")) << utf8_from_wide(path);
    // The drive letter is at index 0 and the colon at 1, so a relative path or one with a longer
    // prefix fails here.
    EXPECT_EQ(path.find(L":\\"), 1u) << utf8_from_wide(path);
}

}  // namespace
}  // namespace torvel::windows_platform
