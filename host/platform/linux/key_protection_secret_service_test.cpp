/*
 * Runs the key protection port and prism::ApiKeyStore together against a real keyring on the
 * session bus. Each fixture test has its own port and temporary data folder, but the keyring and
 * the encryption key in it outlive a test. A test that locks the login collection or stops the
 * daemon therefore has to undo that before it ends. The case without a keyring starts this same
 * binary again with another bus address, and the last test is the part that runs there.
 */
#include "platform/linux/key_protection_secret_service.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>
#include <libsecret/secret.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "prism/api_key_store.hpp"

extern char** environ;

namespace torvel::linux_platform {
namespace {

constexpr const char* kLoginCollection = "/org/freedesktop/secrets/collection/login";

// Default lookup for the stores below: with no variable to fall back on, a resolved key can only
// have come from the key file.
std::optional<std::string> no_environment(const char*) { return std::nullopt; }

// A fresh data folder per test.
class DataFolder {
public:
    DataFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "torvel-keyring-XXXXXX").string();
        // mkdtemp writes the generated name over the six X's, so it needs the string's own
        // writable buffer rather than a constant.
        m_path = ::mkdtemp(pattern.data());
    }
    ~DataFolder() { std::filesystem::remove_all(m_path); }
    [[nodiscard]] std::filesystem::path key_file() const { return prism::api_key_path(m_path / "TORVEL"); }

private:
    std::filesystem::path m_path;
};

// Locks or unlocks the login collection the way a desktop session would:
// locking through the Secret Service, unlocking with the keyring's password
// through the daemon's own interface (the standard Unlock would prompt).
void set_login_locked(bool locked) {
    GError* error = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    ASSERT_EQ(error, nullptr) << error->message;
    if (locked) {
        // The ^ao format reads a C array of paths up to its null entry.
        const char* paths[] = {kLoginCollection, nullptr};
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service", "Lock",
            g_variant_new("(^ao)", paths), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
        ASSERT_EQ(error, nullptr) << error->message;
        g_variant_unref(reply);
    } else {
        const char* password = std::getenv("TORVEL_TEST_KEYRING_PASSWORD");
        ASSERT_NE(password, nullptr);
        // A secret sent over the Secret Service belongs to a session. The "plain" algorithm needs
        // no key exchange, so its input is just an empty string.
        GVariant* session = g_dbus_connection_call_sync(
            bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
            "OpenSession", g_variant_new("(sv)", "plain", g_variant_new_string("")), G_VARIANT_TYPE("(vo)"),
            G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
        ASSERT_EQ(error, nullptr) << error->message;
        const char* session_path = nullptr;
        GVariant* ignored_output = nullptr;
        // The & makes session_path point into the reply, which must stay alive while the path is
        // used; the v hands out a new reference that has to be released.
        g_variant_get(session, "(v&o)", &ignored_output, &session_path);
        // Session, parameters (none for "plain"), value and content type. The variant is floating
        // and the call's argument tuple takes it over, so it is not unreferenced here.
        GVariant* secret = g_variant_new(
            "(o@ay@ays)", session_path, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password, std::strlen(password), 1), "text/plain");
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
            "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
            g_variant_new("(o@(oayays))", kLoginCollection, secret), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
            &error);
        // Released ahead of the assertion, which returns from the function when it fails.
        g_variant_unref(ignored_output);
        g_variant_unref(session);
        ASSERT_EQ(error, nullptr) << error->message;
        g_variant_unref(reply);
    }
    g_object_unref(bus);
}

// Deletes the item that the port finds by this schema name and purpose. Both must stay equal to
// the port's own: clearing an item that does not match is no error, so the tests would carry on
// with the key still there.
void forget_encryption_key() {
    static const SecretSchema schema = {
        "com.torvel.app.PrismKeyProtection", SECRET_SCHEMA_NONE, {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}}};
    GError* error = nullptr;
    secret_password_clear_sync(&schema, nullptr, &error, "purpose", "prism-api-key", nullptr);
    ASSERT_EQ(error, nullptr) << error->message;
}

class SecretServiceKeyProtectionTest : public ::testing::Test {
protected:
    // Skipping here keeps the test body from running, but the members below are already built by
    // then, so making a port has to work without a keyring.
    void SetUp() override {
        if (std::getenv("TORVEL_SERVICES") == nullptr) GTEST_SKIP() << "needs tests/services/run.sh";
    }
    // Every call builds a new store, so what one step leaves for the next is held by the port, the
    // key file or the keyring.
    prism::ApiKeyStore store(KeyProtectionPort& port, prism::EnvironmentLookup environment = no_environment) {
        return prism::ApiKeyStore(&port, folder.key_file(), std::move(environment));
    }

    std::shared_ptr<KeyProtectionPort> port = make_linux_key_protection_port();
    DataFolder folder;
};

TEST_F(SecretServiceKeyProtectionTest, saves_checks_and_resolves_through_the_keyring) {
    // The spaces and the newline are there to be trimmed: resolve() below returns the bare key.
    ASSERT_EQ(store(*port).save("  gsk_real-keyring-key \n"), true);

    std::ifstream in(folder.key_file(), std::ios::binary);
    const std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(content.find("gsk_real-keyring-key"), std::string::npos);
    // secretbox adds a 16-byte authenticator, so the 20 characters of this key take up at least 36
    // bytes.
    EXPECT_GT(content.size(), std::string("gsk_real-keyring-key").size());

    EXPECT_EQ(store(*port).has_key(), true);
    // A new port is a restarted host: the key comes back from the keyring.
    auto restarted = make_linux_key_protection_port();
    EXPECT_EQ(store(*restarted).resolve(), "gsk_real-keyring-key");

    // A blank key means removal: save succeeds with false, for no key stored, and the file goes
    // away.
    EXPECT_EQ(store(*port).save(" "), false);
    EXPECT_EQ(store(*port).has_key(), false);
    EXPECT_FALSE(std::filesystem::exists(folder.key_file()));
}

TEST_F(SecretServiceKeyProtectionTest, a_blob_from_a_lost_keyring_key_cannot_be_decrypted) {
    ASSERT_EQ(store(*port).save("gsk_before"), true);
    forget_encryption_key();
    // Reading must report the missing key and not create one, since a new key could never open the
    // old blob.
    EXPECT_EQ(store(*port).resolve(),
              std::unexpected(std::string(
                  "Could not decrypt the Prism API key: The keyring holds no encryption key for TORVEL (0x00000004)")));
    // Saving again makes a new key; the old file is replaced with a readable one.
    ASSERT_EQ(store(*port).save("gsk_after"), true);
    EXPECT_EQ(store(*port).resolve(), "gsk_after");
}

TEST_F(SecretServiceKeyProtectionTest, a_locked_keyring_is_named_in_both_directions) {
    ASSERT_EQ(store(*port).save("gsk_locked"), true);
    set_login_locked(true);
    // Unlocks even when an assertion leaves the test early; otherwise the tests after it would
    // meet a locked keyring. Unlocking twice on the normal path does no harm.
    struct Unlock {
        ~Unlock() { set_login_locked(false); }
    } unlock_at_end;

    const std::string locked_item = "The keyring holding the encryption key is locked (0x00000002)";
    EXPECT_EQ(store(*port).save("gsk_new"), std::unexpected("Could not encrypt the Prism API key: " + locked_item));
    EXPECT_EQ(store(*port).resolve(), std::unexpected("Could not decrypt the Prism API key: " + locked_item));
    // The variable cannot stand in for a stored key that cannot be read.
    auto with_variable = store(*port, [](const char*) -> std::optional<std::string> { return "gsk_env"; });
    EXPECT_EQ(with_variable.has_key(), true);
    EXPECT_EQ(with_variable.resolve(), std::unexpected("Could not decrypt the Prism API key: " + locked_item));

    // The item can only be deleted while the collection is unlocked. Locked again without it, the
    // save has to create a key and fails on the default keyring instead of on the item, with the
    // same code but another message.
    set_login_locked(false);
    forget_encryption_key();
    set_login_locked(true);
    EXPECT_EQ(store(*port).save("gsk_new"),
              std::unexpected(std::string("Could not encrypt the Prism API key: The default keyring is locked (0x00000002)")));

    set_login_locked(false);
    EXPECT_EQ(store(*port).save("gsk_unlocked"), true);
    EXPECT_EQ(store(*port).resolve(), "gsk_unlocked");
}

// Runs the test below in a child process whose session bus has no keyring:
// libsecret keeps its connection for the life of a process.
TEST_F(SecretServiceKeyProtectionTest, without_a_keyring_saving_fails_and_the_variable_still_works) {
    const char* bus = std::getenv("TORVEL_TEST_BUS_WITHOUT_KEYRING");
    ASSERT_NE(bus, nullptr) << "start-keyring.sh exports it";
    std::vector<std::string> environment;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        // The old address is dropped, not just followed by the new one, because getenv may return
        // the first of two equal names.
        if (!std::string_view(*entry).starts_with("DBUS_SESSION_BUS_ADDRESS=")) environment.emplace_back(*entry);
    }
    environment.push_back(std::string("DBUS_SESSION_BUS_ADDRESS=") + bus);
    environment.push_back("TORVEL_KEYRING_CHILD=1");
    std::vector<char*> envp;
    // Pointers are taken only once the vector is complete, as adding an entry could move the
    // strings.
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    // Selects only the child's test, so the child does not spawn another one.
    std::string filter = "--gtest_filter=WithoutKeyringChild.*";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks failed (see its output above)";
}

TEST_F(SecretServiceKeyProtectionTest, a_keyring_that_does_not_answer_fails_the_save_within_the_short_limit) {
    const char* keyring = std::getenv("TORVEL_TEST_KEYRING_PID");
    ASSERT_NE(keyring, nullptr) << "tests/services/start-keyring.sh exports the keyring's pid";
    const pid_t pid = static_cast<pid_t>(std::atoi(keyring));
    // A stopped daemon keeps its bus name and answers nothing, as a hung one would.
    ASSERT_EQ(::kill(pid, SIGSTOP), 0);
    const auto started = std::chrono::steady_clock::now();
    // Nothing may return between the stop and the SIGCONT, or the daemon would stay frozen for
    // later tests; the result is therefore checked afterwards.
    auto saved = store(*port).save("gsk_stuck_keyring");
    const auto waited = std::chrono::steady_clock::now() - started;
    ::kill(pid, SIGCONT);

    ASSERT_FALSE(saved);
    EXPECT_EQ(saved.error(),
              "Could not encrypt the Prism API key: The keyring did not answer within 5 seconds (0x00000007)");
    // D-Bus alone would have waited 25 s.
    EXPECT_LT(waited, std::chrono::seconds(15));
    EXPECT_FALSE(std::filesystem::exists(folder.key_file()));
}

// A plain TEST, so the fixture's SetUp does not apply; the variable set by the parent decides
// whether it runs.
TEST(WithoutKeyringChild, reports_the_missing_keyring) {
    if (std::getenv("TORVEL_KEYRING_CHILD") == nullptr) GTEST_SKIP() << "runs inside the test above";
    auto port = make_linux_key_protection_port();
    DataFolder folder;
    prism::ApiKeyStore store(port.get(), folder.key_file(),
                             [](const char*) -> std::optional<std::string> { return " gsk_env "; });
    auto saved = store.save("gsk_key");
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.error().starts_with(
        "Could not encrypt the Prism API key: The Secret Service keyring is not available: "))
        << saved.error();
    EXPECT_NE(saved.error().find("org.freedesktop.secrets"), std::string::npos) << saved.error();
    // No file was written, so the variable counts as the key, trimmed from " gsk_env ". In the
    // locked test a stored file rules that out.
    EXPECT_EQ(store.has_key(), true);
    EXPECT_EQ(store.resolve(), "gsk_env");
}

}  // namespace
}  // namespace torvel::linux_platform
