#include "platform/linux/autostart_xdg.hpp"

#include <glib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>

#include "core/data_folder.hpp"
#include "platform/durable_file.hpp"

namespace torvel::linux_platform {

namespace {

constexpr const char* kGroup = "Desktop Entry";
constexpr std::uint32_t kNoConfigHome = 0x80070003;  // the path was not found
constexpr std::uint32_t kInvalidName = 0x8007007B;   // the file name or path is not valid

// The system's error in the port's words: "Cannot read {path}: {reason}".
PlatformError described(const PlatformError& error, const std::string& what) {
    return PlatformError{error.code, what + ": " + error.message};
}

// The Exec value for a program path with no arguments. A path holding a
// character the desktop's command-line rules reserve is quoted, with the
// four characters that stay special inside quotes escaped; "%" starts a field
// code and is doubled.
std::string exec_value(const std::string& program) {
    constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
    std::string escaped;
    bool quote = false;
    for (const char c : program) {
        if (kReserved.find(c) != std::string_view::npos) quote = true;
        if (c == '"' || c == '`' || c == '$' || c == '\\') escaped += '\\';
        if (c == '%') escaped += '%';
        escaped += c;
    }
    if (!quote) return escaped;
    return "\"" + escaped + "\"";
}

// The entry's text. GKeyFile escapes the values as the file format requires.
PlatformResult<std::string> entry_text(const std::filesystem::path& executable) {
    const std::string program = executable.string();
    if (!g_utf8_validate(program.c_str(), static_cast<gssize>(program.size()), nullptr)) {
        return platform_failure(kInvalidName, "The program's path is not valid UTF-8: " + program);
    }
    GKeyFile* file = g_key_file_new();
    g_key_file_set_string(file, kGroup, "Type", "Application");
    g_key_file_set_string(file, kGroup, "Version", "1.4");
    g_key_file_set_string(file, kGroup, "Name", "TORVEL");
    g_key_file_set_string(file, kGroup, "Comment", "Launch TORVEL when you log in");
    g_key_file_set_string(file, kGroup, "Exec", exec_value(program).c_str());
    g_key_file_set_string(file, kGroup, "Icon", "torvel");
    g_key_file_set_boolean(file, kGroup, "Terminal", FALSE);
    g_key_file_set_boolean(file, kGroup, "X-GNOME-Autostart-enabled", TRUE);
    gsize length = 0;
    gchar* data = g_key_file_to_data(file, &length, nullptr);
    std::string text(data, length);
    g_free(data);
    g_key_file_free(file);
    return text;
}

// A boolean key of the entry; absent when it is missing or not a boolean.
std::optional<bool> boolean_key(GKeyFile* file, const char* key) {
    GError* error = nullptr;
    const gboolean value = g_key_file_get_boolean(file, kGroup, key, &error);
    if (error != nullptr) {
        g_error_free(error);
        return std::nullopt;
    }
    return value != FALSE;
}

// Whether an entry's text starts the program at log-in. A text the desktop
// cannot parse starts nothing.
bool entry_is_on(const std::string& text) {
    GKeyFile* file = g_key_file_new();
    bool on = false;
    if (g_key_file_load_from_data(file, text.data(), text.size(), G_KEY_FILE_NONE, nullptr)) {
        on = boolean_key(file, "Hidden") != true && boolean_key(file, "X-GNOME-Autostart-enabled") != false;
    }
    g_key_file_free(file);
    return on;
}

// The whole file; nothing when it does not exist.
PlatformResult<std::optional<std::string>> read_entry(const std::filesystem::path& path) {
    auto text = files::read_file(path, files::kNoSizeCap);
    if (text) return std::optional<std::string>(std::move(*text));
    if (text.error().kind == files::ReadFailure::Kind::missing) return std::optional<std::string>();
    return std::unexpected(described(text.error().error, "Cannot read " + path.string()));
}

class XdgAutostart final : public AutostartPort {
public:
    XdgAutostart(std::function<std::filesystem::path()> config_home, std::filesystem::path executable)
        : m_config_home(std::move(config_home)), m_executable(std::move(executable)) {}

    PlatformResult<bool> is_enabled() override {
        auto entry = entry_path();
        if (!entry) return std::unexpected(entry.error());
        auto text = read_entry(*entry);
        if (!text) return std::unexpected(text.error());
        if (!text->has_value()) {
            // An earlier version's entry, under its old name, still starts TORVEL.
            text = read_entry(earlier_entry_path(*entry));
            if (!text) return std::unexpected(text.error());
        }
        return text->has_value() && entry_is_on(**text);
    }

    PlatformResult<void> enable() override {
        auto entry = entry_path();
        if (!entry) return std::unexpected(entry.error());
        auto text = entry_text(m_executable);
        if (!text) return std::unexpected(text.error());
        if (auto created = files::create_folder(entry->parent_path()); !created) {
            return std::unexpected(described(created.error(), "Cannot create " + entry->parent_path().string()));
        }
        // Written beside its place and moved over, so a session starting
        // meanwhile never reads half an entry.
        if (auto replaced = files::replace_file(*entry, *text); !replaced) {
            return std::unexpected(described(replaced.error().error, "Cannot write " + replaced.error().file.string()));
        }
        // The earlier version's entry would start a second copy at log-in.
        return remove_entry(earlier_entry_path(*entry));
    }

    PlatformResult<void> disable() override {
        auto entry = entry_path();
        if (!entry) return std::unexpected(entry.error());
        if (auto removed = remove_entry(*entry); !removed) return removed;
        return remove_entry(earlier_entry_path(*entry));
    }

private:
    static PlatformResult<void> remove_entry(const std::filesystem::path& entry) {
        if (auto removed = files::remove_file(entry); !removed) {
            return std::unexpected(described(removed.error(), "Cannot remove " + entry.string()));
        }
        return {};
    }

    static std::filesystem::path earlier_entry_path(const std::filesystem::path& entry) {
        return entry.parent_path() / (std::string(kEarlierAutostartEntryId) + ".desktop");
    }

    PlatformResult<std::filesystem::path> entry_path() const {
        const auto home = m_config_home();
        if (home.empty()) return platform_failure(kNoConfigHome, "Neither XDG_CONFIG_HOME nor HOME is set");
        return home / "autostart" / (std::string(kDesktopEntryId) + ".desktop");
    }

    std::function<std::filesystem::path()> m_config_home;
    std::filesystem::path m_executable;
};

// The running executable. After an upgrade replaced the file, the kernel
// reports the old one as "(deleted)"; the new file at that path is the one
// to start next time.
std::filesystem::path running_executable() {
    std::error_code error;
    auto path = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    std::string text = path.string();
    constexpr std::string_view kDeleted = " (deleted)";
    if (text.ends_with(kDeleted)) text.resize(text.size() - kDeleted.size());
    return text;
}

}  // namespace

std::filesystem::path user_config_home() {
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') return config;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".config";
    }
    return {};
}

std::shared_ptr<AutostartPort> make_xdg_autostart_port(std::function<std::filesystem::path()> config_home,
                                                      std::filesystem::path executable) {
    return std::make_shared<XdgAutostart>(std::move(config_home), std::move(executable));
}

std::shared_ptr<AutostartPort> make_linux_autostart_port() {
    return make_xdg_autostart_port(user_config_home, running_executable());
}

}  // namespace torvel::linux_platform
