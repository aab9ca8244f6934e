#include "platform/windows/key_protection_dpapi.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/windows/win32_error.hpp"
#include "platform/windows/windows_test_support.hpp"
#include "prism/api_key_store.hpp"

namespace torvel::windows_platform {
namespace {

std::span<const std::uint8_t> bytes_of(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::optional<std::string> no_environment(const char*) { return std::nullopt; }

TEST(DpapiKeyProtection, round_trips_for_the_current_user_and_refuses_a_damaged_blob) {
    auto port = make_windows_key_protection_port();
    const std::string key = "gsk_\xc3\xbc-test-key";
    auto blob = port->protect(bytes_of(key));
    ASSERT_TRUE(blob) << blob.error().describe();
    ASSERT_FALSE(blob->empty());
    EXPECT_EQ(std::string(blob->begin(), blob->end()).find("test-key"), std::string::npos) << "stored in the clear";
    EXPECT_EQ(port->unprotect(*blob), key);

    // The blob ends with the signature over the encrypted key. (Wine, unlike
    // Windows, ignores damage to the header fields before the key.)
    std::vector<std::uint8_t> damaged = *blob;
    damaged.back() ^= 0x5A;
    auto broken = port->unprotect(damaged);
    ASSERT_FALSE(broken);
    EXPECT_NE(broken.error().code, 0u);

    auto empty = port->unprotect({});
    EXPECT_FALSE(empty);
}

// The key store over the real protection: what a user of the assistant sees.
TEST(DpapiKeyProtection, the_key_store_keeps_only_the_protected_blob_on_disk) {
    windows_testing::TemporaryFolder folder;
    auto port = make_windows_key_protection_port();
    const auto file = prism::api_key_path(folder.path() / "TORVEL");
    prism::ApiKeyStore store(port.get(), file, no_environment);

    ASSERT_EQ(store.save("  gsk_live_1234  "), true);
    EXPECT_EQ(store.has_key(), true);
    EXPECT_EQ(store.resolve(), "gsk_live_1234");
    std::ifstream in(file, std::ios::binary);
    const std::string on_disk((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    EXPECT_EQ(on_disk.find("gsk_live"), std::string::npos);
    EXPECT_EQ(port->unprotect(bytes_of(on_disk)), "gsk_live_1234");

    // A file that is not a blob of this user reads as the decrypt failure.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << "not a protected blob";
    auto resolved = store.resolve();
    ASSERT_FALSE(resolved);
    EXPECT_TRUE(resolved.error().starts_with("Could not decrypt the Prism API key: ")) << resolved.error();
    EXPECT_TRUE(resolved.error().ends_with(")")) << resolved.error();

    EXPECT_EQ(store.save("   "), false);
    EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace torvel::windows_platform
