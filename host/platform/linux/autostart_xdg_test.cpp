/*
 * Drives the autostart port through enable, disable and the on/off query, and inspects the desktop
 * files it leaves on disk. The fixture hands the port a config home inside a fresh temporary
 * folder, so the user's real autostart entry is not touched. Expected values are read back through
 * GLib's key-file and shell parsers where escaping matters, which shows what a reader gets and not
 * just which bytes were written. The config-home test stands apart: it changes the process
 * environment and restores it at the end.
 */
#include "platform/linux/autostart_xdg.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// The autostart entry lives in plain files, so these tests need no desktop
// service: each works in a config home of its own under a temporary folder.

namespace torvel::linux_platform {
namespace {

class XdgAutostartTest : public ::testing::Test {
public:
    void SetUp() override {
        // `mkdtemp` overwrites the X's in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/torvel-autostart.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        // Only named here, not created, so enabling must make both this folder and `autostart`
        // inside it.
        m_config_home = m_root / "config";
    }
    void TearDown() override { std::filesystem::remove_all(m_root); }

    // The lambda reads `m_config_home` through `this` on each call, so a port must not be used
    // after its fixture is gone.
    std::shared_ptr<AutostartPort> port(const std::filesystem::path& executable = "/usr/bin/torvel") {
        return make_xdg_autostart_port([this] { return m_config_home; }, executable);
    }
    std::filesystem::path entry() const { return m_config_home / "autostart" / "com.torvel.app.desktop"; }
    std::filesystem::path earlier_entry() const { return m_config_home / "autostart" / "torvel.desktop"; }
    std::string entry_text() const {
        std::ifstream in(entry());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    void write_entry(const std::string& text) const {
        std::filesystem::create_directories(entry().parent_path());
        // The temporary stream is closed at the end of the statement, so the text is on disk
        // before a port reads it. Earlier contents are truncated.
        std::ofstream(entry()) << text;
    }
    // The Exec value as the desktop reads it back.
    std::string read_exec() const {
        // The file format escapes backslashes on top of the Exec quoting. GLib undoes that outer
        // layer, so the value returned still carries its quotes and doubled "%".
        GKeyFile* file = g_key_file_new();
        EXPECT_TRUE(g_key_file_load_from_file(file, entry().c_str(), G_KEY_FILE_NONE, nullptr));
        gchar* exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
        std::string value = exec ? exec : "";
        g_free(exec);
        g_key_file_free(file);
        return value;
    }

    std::filesystem::path m_root;
    std::filesystem::path m_config_home;
};

TEST_F(XdgAutostartTest, enabling_writes_an_entry_that_runs_the_executable_without_arguments) {
    auto autostart = port();
    // Comparing the result itself with a bool also fails when it holds an error, so this checks
    // that a missing entry reads as off and not as a failure.
    ASSERT_EQ(autostart->is_enabled(), false);
    ASSERT_TRUE(autostart->enable().has_value());
    ASSERT_TRUE(std::filesystem::exists(entry()));
    EXPECT_EQ(read_exec(), "/usr/bin/torvel");
    const std::string text = entry_text();
    EXPECT_NE(text.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(text.find("Type=Application\n"), std::string::npos);
    EXPECT_NE(text.find("Icon=torvel\n"), std::string::npos);
    EXPECT_EQ(autostart->is_enabled(), true);
    // No partial file is left beside it.
    EXPECT_FALSE(std::filesystem::exists(entry().string() + ".tmp"));

    ASSERT_TRUE(autostart->disable().has_value());
    EXPECT_FALSE(std::filesystem::exists(entry()));
    EXPECT_EQ(autostart->is_enabled(), false);
    // Disabling what is already off is not a failure.
    EXPECT_TRUE(autostart->disable().has_value());
}

TEST_F(XdgAutostartTest, an_entry_the_user_switched_off_reads_as_off_until_enabled_again) {
    struct Case {
        const char* text;
        bool enabled;
    };
    // A switch counts only when it is present and says off: `Hidden` must be true or
    // `X-GNOME-Autostart-enabled` false. The first case has neither key and is on.
    const Case cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=/usr/bin/torvel\n", true},
        {"[Desktop Entry]\nType=Application\nExec=/usr/bin/torvel\nHidden=true\n", false},
        {"[Desktop Entry]\nType=Application\nExec=/usr/bin/torvel\nHidden=false\n", true},
        {"[Desktop Entry]\nType=Application\nExec=/usr/bin/torvel\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nType=Application\nExec=/usr/bin/torvel\nX-GNOME-Autostart-enabled=true\n", true},
        // Not a desktop entry at all: the session starts nothing from it.
        {"this is not a key file\n", false},
    };
    for (const auto& c : cases) {
        write_entry(c.text);
        EXPECT_EQ(port()->is_enabled(), c.enabled) << c.text;
    }
    // Enabling rewrites the whole entry instead of editing it, so the user's `Hidden=true` goes
    // away with the old text.
    write_entry("[Desktop Entry]\nType=Application\nExec=/usr/bin/torvel\nHidden=true\n");
    ASSERT_TRUE(port()->enable().has_value());
    EXPECT_EQ(port()->is_enabled(), true);
}

TEST_F(XdgAutostartTest, a_path_with_reserved_characters_is_quoted_so_the_desktop_runs_that_program) {
    struct Case {
        const char* program;
        const char* exec;
    };
    // Quotes and doubling are independent. A space or "$" puts the whole path in quotes, and "$"
    // and the backslash also get a backslash before them. "%" is doubled but needs no quotes by
    // itself.
    const Case cases[] = {
        {"/opt/my apps/torvel", "\"/opt/my apps/torvel\""},
        {"/opt/a$b/torvel", "\"/opt/a\\$b/torvel\""},
        {"/opt/100%/torvel", "/opt/100%%/torvel"},
        {"/opt/back\\slash/torvel", "\"/opt/back\\\\slash/torvel\""},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(port(c.program)->enable().has_value()) << c.program;
        const std::string exec = read_exec();
        EXPECT_EQ(exec, c.exec) << c.program;
        // What the desktop runs: field codes undone ("%%" is "%"), then split as a command line.
        std::string command;
        for (std::size_t i = 0; i < exec.size(); ++i) {
            command += exec[i];
            // Skips the second sign of a pair, so "/opt/100%%/torvel" becomes "/opt/100%/torvel".
            if (exec[i] == '%' && i + 1 < exec.size() && exec[i + 1] == '%') ++i;
        }
        gint argc = 0;
        gchar** argv = nullptr;
        ASSERT_TRUE(g_shell_parse_argv(command.c_str(), &argc, &argv, nullptr)) << exec;
        // One argument means the path was not split. Unquoted, "/opt/my apps/torvel" would give
        // two.
        EXPECT_EQ(argc, 1) << exec;
        EXPECT_STREQ(argv[0], c.program);
        g_strfreev(argv);
    }
}

TEST_F(XdgAutostartTest, failures_carry_the_system_reason) {
    // An entry path that is a folder cannot be read or replaced.
    std::filesystem::create_directories(entry());
    // The child keeps the folder from being empty, so a removal that accepts empty folders fails
    // too.
    std::filesystem::create_directories(entry() / "keep");
    auto checked = port()->is_enabled();
    ASSERT_FALSE(checked.has_value());
    // "Is a directory" is error 21 on Linux, shown in hex as 0x15. An unreadable entry is reported
    // as an error, not as off, since only a missing file counts as absent.
    EXPECT_EQ(checked.error().describe(), "Cannot read " + entry().string() + ": Is a directory (0x00000015)");
    auto enabled = port()->enable();
    ASSERT_FALSE(enabled.has_value());
    // Only the start is compared, because the reason depends on which system call fails. The
    // parent folder exists here, so enabling gets as far as the write.
    EXPECT_NE(enabled.error().describe().find("Cannot write " + entry().string()), std::string::npos)
        << enabled.error().describe();
    auto disabled = port()->disable();
    ASSERT_FALSE(disabled.has_value());
    EXPECT_NE(disabled.error().describe().find("Cannot remove " + entry().string()), std::string::npos)
        << disabled.error().describe();

    // An empty config home is refused before any path is built. Otherwise the entry would land in
    // "autostart" under the current folder.
    auto homeless = make_xdg_autostart_port([] { return std::filesystem::path(); }, "/usr/bin/torvel");
    ASSERT_FALSE(homeless->is_enabled().has_value());
    ASSERT_FALSE(homeless->enable().has_value());
}

TEST(UserConfigHomeTest, follows_xdg_config_home_only_when_absolute) {
    const char* saved_config = std::getenv("XDG_CONFIG_HOME");
    const char* saved_home = std::getenv("HOME");
    // Copied into strings because the `setenv` calls below may invalidate the pointers `getenv`
    // returned.
    const std::string config = saved_config ? saved_config : "";
    const std::string home = saved_home ? saved_home : "";
    ::setenv("HOME", "/home/someone", 1);
    ::setenv("XDG_CONFIG_HOME", "/elsewhere/config", 1);
    EXPECT_EQ(user_config_home(), "/elsewhere/config");
    ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
    // A relative value is ignored as if it were unset, and the fallback is ".config" under `HOME`.
    EXPECT_EQ(user_config_home(), "/home/someone/.config");
    ::unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(user_config_home(), "/home/someone/.config");
    // No else branch is needed: the variable was unset just above, which is already the state to
    // restore if it had no value.
    if (saved_config) ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    if (saved_home) ::setenv("HOME", home.c_str(), 1); else ::unsetenv("HOME");
}

// Earlier versions named the entry torvel.desktop: the user's choice carries
// over, and switching it either way leaves a single entry or none.
TEST_F(XdgAutostartTest, an_entry_written_under_the_earlier_name_counts_and_is_replaced) {
    std::filesystem::create_directories(earlier_entry().parent_path());
    std::ofstream(earlier_entry()) << "[Desktop Entry]\nType=Application\nExec=/usr/bin/torvel\n";
    auto autostart = port();
    // Nothing exists under the current name yet, so this answer can only come from the fallback to
    // the earlier one.
    EXPECT_EQ(autostart->is_enabled(), true);

    ASSERT_TRUE(autostart->enable().has_value());
    EXPECT_TRUE(std::filesystem::exists(entry()));
    EXPECT_FALSE(std::filesystem::exists(earlier_entry()));

    // Puts the earlier file back beside the current one, so disabling has two entries to remove.
    // Were one left, the program would still start at log-in.
    std::ofstream(earlier_entry()) << "[Desktop Entry]\nType=Application\nExec=/usr/bin/torvel\n";
    ASSERT_TRUE(autostart->disable().has_value());
    EXPECT_FALSE(std::filesystem::exists(entry()));
    EXPECT_FALSE(std::filesystem::exists(earlier_entry()));
    EXPECT_EQ(autostart->is_enabled(), false);
}

}  // namespace
}  // namespace torvel::linux_platform
