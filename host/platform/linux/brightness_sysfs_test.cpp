/*
 * Tests the backlight port through the brightness service, against a fake device tree on disk. The
 * fixture resets the device files and points TORVEL_SYSFS_ROOT at the tree, which also makes the
 * port write the files directly and not ask logind. The tests then set a level and read the files
 * back to see which device was changed and how the value was rounded.
 */
#include "platform/linux/brightness_sysfs.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/linux/system_services_test_support.hpp"
#include "system/brightness_service.hpp"

namespace torvel::linux_platform {
namespace {

namespace fs = std::filesystem;
using system_testing::ScopedEnvironment;

// Returns the first line without its newline. A missing file gives an empty string, so the
// comparison fails with a readable message.
std::string read_file(const fs::path& file) {
    std::ifstream in(file);
    std::string text;
    std::getline(in, text);
    return text;
}

// The temporary stream is closed at the end of the statement, so the text is in the file before
// the port reads it.
void write_file(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text << '\n';
}

// Runs against the fake device tree of tests/services/start-sysfs.sh: a
// firmware backlight acpi_video0 (12 of 15) and a raw one intel_backlight
// (9697 of 19393).
class BacklightBrightness : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tree = std::getenv("TORVEL_TEST_SYSFS");
        if (!system_testing::services_running() || tree == nullptr) {
            GTEST_SKIP() << "needs the fake device tree of tests/services/run.sh";
        }
        m_backlight = fs::path(tree) / "class" / "backlight";
        m_root.emplace("TORVEL_SYSFS_ROOT", tree);
        // Tests change these files and the tree outlives them, so each test starts by writing the
        // values back. The raw device's max_brightness is not touched by the tests and needs no
        // reset.
        write_file(m_backlight / "acpi_video0" / "max_brightness", "15");
        write_file(m_backlight / "acpi_video0" / "brightness", "12");
        write_file(m_backlight / "acpi_video0" / "actual_brightness", "12");
        write_file(m_backlight / "intel_backlight" / "brightness", "9697");
    }

    fs::path m_backlight;
    std::optional<ScopedEnvironment> m_root;
    // Built before SetUp() sets the environment variable, which works because the port asks for
    // the sysfs root each time it lists displays.
    std::shared_ptr<BrightnessPort> m_port = make_linux_brightness_port();
};

TEST_F(BacklightBrightness, the_firmware_backlight_answers_first_and_alone) {
    const auto state = system::get_system_brightness(m_port.get());
    EXPECT_TRUE(state.is_supported);
    EXPECT_EQ(state.level, 80u);  // 12 of 15
    EXPECT_EQ(state.min, 0u);
    EXPECT_EQ(state.max, 100u);

    ASSERT_TRUE(system::set_system_brightness(m_port.get(), 50));
    EXPECT_EQ(read_file(m_backlight / "acpi_video0" / "brightness"), "8");  // 7.5 rounds up
    EXPECT_EQ(read_file(m_backlight / "intel_backlight" / "brightness"), "9697");
    // The level is capped at 100 percent, so the device gets its maximum of 15.
    ASSERT_TRUE(system::set_system_brightness(m_port.get(), 250));
    EXPECT_EQ(read_file(m_backlight / "acpi_video0" / "brightness"), "15");
}

TEST_F(BacklightBrightness, a_backlight_that_cannot_be_enumerated_is_skipped) {
    // A maximum of 0 would mean dividing by zero, so the port reports this device as an error
    // entry and the service moves on to the raw one.
    write_file(m_backlight / "acpi_video0" / "max_brightness", "0");
    EXPECT_EQ(system::get_system_brightness(m_port.get()).level, 50u);  // 9697 of 19393
    ASSERT_TRUE(system::set_system_brightness(m_port.get(), 25));
    // 25 percent of 19393 is 4848.25, which rounds down.
    EXPECT_EQ(read_file(m_backlight / "intel_backlight" / "brightness"), "4848");
}

TEST_F(BacklightBrightness, without_backlights_or_ddc_monitors_reading_is_unsupported_and_quiet) {
    const fs::path empty = fs::temp_directory_path() / "torvel-no-backlight";
    fs::create_directories(empty);
    // This root has no class/backlight folder, so the port lists no backlight and the service
    // turns to DDC/CI monitors. It replaces the fixture's setting for the rest of this test.
    ScopedEnvironment root("TORVEL_SYSFS_ROOT", empty.string());
    ::testing::internal::CaptureStdout();
    const auto state = system::get_system_brightness(m_port.get());
    auto set = system::set_system_brightness(m_port.get(), 40);
    const std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(state.is_supported);
    EXPECT_EQ(state.level, 100u);
    ASSERT_FALSE(set);
    // No monitor answers DDC/CI on this machine; which text depends on
    // whether the library could be loaded at all.
    EXPECT_TRUE(set.error() == "No physical monitors found" || set.error().starts_with("Failed to get monitor count: "))
        << set.error();
    EXPECT_EQ(printed, "") << "the DDC/CI library wrote to standard output";
    fs::remove_all(empty);
}

}  // namespace
}  // namespace torvel::linux_platform
