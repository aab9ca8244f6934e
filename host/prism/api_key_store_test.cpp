#include "prism/api_key_store.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/sim/sim_key_protection.hpp"
#include "platform/sim/sim_world.hpp"
#include "platform/process_environment.hpp"
#include "prism/prism_test_support.hpp"
#include "testing/test_files.hpp"

namespace torvel::prism {
namespace {

using testing::TemporaryFolder;
using testing::fixed_environment;
using test_support::FileFault;
using test_support::error_of;

std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_text(const std::filesystem::path& path, std::string_view text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class ApiKeyStoreTest : public ::testing::Test {
public:
    ApiKeyStore store(std::map<std::string, std::string> environment = {}) {
        return ApiKeyStore(world->key_protection.get(), key_file, fixed_environment(std::move(environment)));
    }
    // The protected form of arbitrary bytes, as if an earlier save wrote it.
    void store_protected(std::string_view plain) {
        std::filesystem::create_directories(key_file.parent_path());
        auto blob = world->key_protection->protect(
            {reinterpret_cast<const std::uint8_t*>(plain.data()), plain.size()});
        ASSERT_TRUE(blob);
        write_text(key_file, std::string(blob->begin(), blob->end()));
    }

    std::shared_ptr<sim::SimWorld> world = sim::make_sim_world();
    TemporaryFolder temporary;
    std::filesystem::path data_folder = temporary.path() / "TORVEL";
    std::filesystem::path key_file = api_key_path(data_folder);
};

TEST_F(ApiKeyStoreTest, saving_stores_only_the_protected_trimmed_key_owner_readable) {
    auto saved = store().save(" \t\u3000gsk_secret-key\u00A0\n");
    ASSERT_EQ(saved, true);

    EXPECT_EQ(key_file.filename(), "prism_api_key.dpapi");
    const std::string content = file_text(key_file);
    EXPECT_EQ(content.find("gsk_secret-key"), std::string::npos) << "the key's bytes must never reach the file";
    // Where the system keeps no access lists (Wine), the durable file tests
    // report that as skipped.
    if (test_support::system_keeps_file_access_lists()) {
        EXPECT_TRUE(test_support::only_owner_may_access(key_file));
    }
    EXPECT_FALSE(std::filesystem::exists(key_file.string() + ".tmp"));

    auto stored = store().read_stored();
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, std::optional<std::string>("gsk_secret-key"));
}

TEST_F(ApiKeyStoreTest, saving_a_blank_key_removes_the_file_and_answers_false_every_time) {
    ASSERT_EQ(store().save("first-key"), true);
    EXPECT_EQ(store().save("   "), false);
    EXPECT_FALSE(std::filesystem::exists(key_file));
    EXPECT_EQ(store().save(""), false);
    auto stored = store().read_stored();
    ASSERT_TRUE(stored);
    EXPECT_FALSE(stored->has_value());
}

struct SourceCase {
    const char* name;
    std::optional<std::string> file_plain;  // bytes protected into the file; "!corrupt" for garbage
    std::map<std::string, std::string> environment;
    std::expected<bool, std::string> has;
    std::expected<std::string, std::string> resolved;
};

TEST_F(ApiKeyStoreTest, has_asks_the_environment_first_and_resolve_asks_the_file_first) {
    const std::string decrypt_error = "Could not decrypt the Prism API key: The data is invalid. (0x0000000D)";
    const std::string missing(kApiKeyMissing);
    const SourceCase cases[] = {
        {"neither source", std::nullopt, {}, false, std::unexpected(missing)},
        {"variable only", std::nullopt, {{"GROQ_API_KEY", "  env-key \n"}}, true, "env-key"},
        {"variable with a corrupt file", "!corrupt", {{"GROQ_API_KEY", "env-key"}}, true,
         std::unexpected(decrypt_error)},
        {"corrupt file alone", "!corrupt", {}, std::unexpected(decrypt_error), std::unexpected(decrypt_error)},
        {"blank stored key", "   ", {}, false, std::unexpected(missing)},
        {"blank stored key falls back to the variable", "   ", {{"GROQ_API_KEY", "env-key"}}, true, "env-key"},
        {"stored key wins over the variable", "  file-key ", {{"GROQ_API_KEY", "env-key"}}, true, "file-key"},
        {"blank variable is unusable", std::nullopt, {{"GROQ_API_KEY", " \t "}}, false, std::unexpected(missing)},
        {"variable that is not text is unusable", std::nullopt, {{"GROQ_API_KEY", "key\xff"}}, false,
         std::unexpected(missing)},
    };
    for (const SourceCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(key_file);
        if (c.file_plain == "!corrupt") {
            std::filesystem::create_directories(data_folder);
            write_text(key_file, "not a protected blob");
        } else if (c.file_plain) {
            store_protected(*c.file_plain);
        }
        EXPECT_EQ(store(c.environment).has_key(), c.has);
        EXPECT_EQ(store(c.environment).resolve(), c.resolved);
    }
}

TEST_F(ApiKeyStoreTest, a_usable_variable_answers_has_without_touching_the_file) {
    store_protected("file-key");
    world->faults.fail("key_protection.unprotect", PlatformError{5, "must not be called"});
    EXPECT_EQ(store({{"GROQ_API_KEY", "env-key"}}).has_key(), true);
}

struct ErrorCase {
    const char* name;
    std::function<void(ApiKeyStoreTest&)> arrange;
    std::function<std::expected<bool, std::string>(ApiKeyStore&)> act;
    std::string error;
};

TEST_F(ApiKeyStoreTest, each_failing_step_reports_its_own_text) {
    auto save = [](ApiKeyStore& s) { return s.save("gsk_key"); };
    auto has = [](ApiKeyStore& s) { return s.has_key(); };
    const ErrorCase cases[] = {
        {"encryption fails",
         [](ApiKeyStoreTest& t) { t.world->faults.fail("key_protection.protect", PlatformError{11, "The keyring is locked"}); },
         save, "Could not encrypt the Prism API key: The keyring is locked (0x0000000B)"},
        {"encryption gives nothing",
         [](ApiKeyStoreTest& t) { t.world->key_protection->set_empty_output(true); }, save,
         "Windows returned an empty encrypted API key"},
        {"data folder cannot be created",
         [](ApiKeyStoreTest& t) { write_text(t.data_folder, "a file where the folder belongs"); }, save,
         "Could not create TORVEL data folder: " + error_of(FileFault::not_a_directory).describe()},
        {"file cannot be written",
         [](ApiKeyStoreTest& t) { std::filesystem::create_directories(t.key_file / "occupied"); }, save,
         "Could not save the Prism API key: " + error_of(FileFault::is_a_directory).describe()},
        {"file cannot be read",
         [](ApiKeyStoreTest& t) { std::filesystem::create_directories(t.key_file); }, has,
         "Could not read the Prism API key: " + error_of(FileFault::is_a_directory).describe()},
        {"decryption fails",
         [](ApiKeyStoreTest& t) {
             t.store_protected("gsk_key");
             t.world->faults.fail("key_protection.unprotect", PlatformError{11, "The keyring is locked"});
         },
         has, "Could not decrypt the Prism API key: The keyring is locked (0x0000000B)"},
        {"decryption gives nothing",
         [](ApiKeyStoreTest& t) {
             t.store_protected("gsk_key");
             t.world->key_protection->set_empty_output(true);
         },
         has, "Windows returned an empty decrypted API key"},
        {"decrypted bytes are not text", [](ApiKeyStoreTest& t) { t.store_protected("gs\xc3\x28k"); }, has,
         "Stored Prism API key is invalid: invalid UTF-8 at byte 2"},
        {"file of 4 GiB",
         [](ApiKeyStoreTest& t) {
             std::filesystem::create_directories(t.data_folder);
             write_text(t.key_file, "");
             std::filesystem::resize_file(t.key_file, std::uintmax_t{1} << 32);  // sparse, costs nothing
         },
         has, "Encrypted API key is too large"},
        {"file past 64 KiB, far beyond any protected key",
         [](ApiKeyStoreTest& t) {
             std::filesystem::create_directories(t.data_folder);
             write_text(t.key_file, std::string(64 * 1024 + 1, 'k'));
         },
         has, "Encrypted API key is too large"},
        {"key whose protected form would pass the file limit", [](ApiKeyStoreTest&) {},
         [](ApiKeyStore& s) { return s.save(std::string(64 * 1024 + 1, 'k')); },
         "API key is too long"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        world->faults.clear_all();
        world->key_protection->set_empty_output(false);
        std::filesystem::remove_all(temporary.path() / "TORVEL");
        c.arrange(*this);
        ApiKeyStore subject = store();
        EXPECT_EQ(c.act(subject), std::unexpected(c.error));
    }
}

TEST_F(ApiKeyStoreTest, a_linux_host_does_not_blame_windows_for_an_empty_key) {
    world->key_protection->set_empty_output(true);
    ApiKeyStore on_linux(world->key_protection.get(), key_file, fixed_environment({}), HostWording::linux_desktop);
    EXPECT_EQ(on_linux.save("gsk_key"),
              std::unexpected(std::string("The key protection returned an empty encrypted API key")));
    world->key_protection->set_empty_output(false);
    ASSERT_TRUE(on_linux.save("gsk_key"));
    world->key_protection->set_empty_output(true);
    EXPECT_EQ(on_linux.has_key(), std::unexpected(std::string("The key protection returned an empty decrypted API key")));
}

TEST_F(ApiKeyStoreTest, removal_failure_and_pathless_file_are_reported) {
    std::filesystem::create_directories(key_file / "occupied");
    EXPECT_EQ(store().save("  "), std::unexpected("Could not remove the Prism API key: " + error_of(FileFault::not_empty).describe()));

    ApiKeyStore pathless(world->key_protection.get(), std::filesystem::path(kApiKeyFileName), fixed_environment({}));
    EXPECT_EQ(pathless.save("gsk_key"), std::unexpected(std::string("Invalid Prism API key path")));
}

TEST_F(ApiKeyStoreTest, a_failed_save_leaves_the_earlier_key_in_place) {
    ASSERT_EQ(store().save("old-key"), true);
    world->faults.fail("key_protection.protect", PlatformError{11, "The keyring is locked"});
    EXPECT_FALSE(store().save("new-key"));
    EXPECT_EQ(store().resolve(), "old-key");
}

// Taking the variable happens once per process, so the check runs in a child
// process of its own and reports through its exit code.
[[noreturn]] void take_variable_and_check() {
    const auto fail = [](int code, const char* what) {
        std::fprintf(stderr, "%s\n", what);
        std::exit(code);
    };
    environment::set_variable(kApiKeyVariable, " gsk_from_environment ");
    take_api_key_variable();
    if (std::getenv(kApiKeyVariable) != nullptr) fail(1, "the variable is still in the environment");
    if (read_process_environment(kApiKeyVariable) != " gsk_from_environment ") fail(2, "the variable's value is lost");

    // What a process started now (a browser, an app, WebKit's helpers) inherits.
    const auto inherited = test_support::child_process_sees_variable(kApiKeyVariable);
    if (!inherited) fail(3, "cannot start a child process");
    if (*inherited) fail(4, "a child process inherited the key");
    // The same question about a variable that is there must answer yes.
    environment::set_variable("TORVEL_INHERITED_PROBE", "1");
    if (test_support::child_process_sees_variable("TORVEL_INHERITED_PROBE") != true) {
        fail(7, "a child process does not see a variable it inherits");
    }

    // The variable keeps its meaning for the assistant.
    const ApiKeyStore store(nullptr, "/nonexistent/TORVEL/prism_api_key.dpapi");
    if (store.has_key() != std::expected<bool, std::string>(true)) fail(5, "has_key does not see the variable");
    if (store.resolve() != std::expected<std::string, std::string>("gsk_from_environment")) {
        fail(6, "resolve does not answer the variable");
    }
    std::exit(0);
}

TEST(ApiKeyVariableDeathTest, is_kept_from_child_processes_and_still_used_by_the_assistant) {
    EXPECT_EXIT(take_variable_and_check(), ::testing::ExitedWithCode(0), "");
}

TEST(WipeSecret, overwrites_every_byte_of_the_buffer_including_what_a_shorter_value_left_behind) {
    std::string text = "gsk_0123456789abcdefghijklmnopqrstuvwxyz";
    text.resize(8);  // the key's tail still sits in the buffer past the size
    const char* buffer = text.data();
    const std::size_t capacity = text.capacity();
    wipe_secret(text);
    EXPECT_TRUE(text.empty());
    ASSERT_EQ(text.data(), buffer) << "the buffer was given back instead of wiped";
    for (std::size_t i = 0; i < capacity; ++i) EXPECT_EQ(buffer[i], '\0') << "byte " << i;
}

}  // namespace
}  // namespace torvel::prism
