/*
 * Encrypts data with libsodium's secretbox under one key that lives in the desktop keyring.
 * protect() and unprotect() fetch the key through load_key_in_time(), which runs one keyring
 * operation at a time under a CallDeadline; load_key() searches the keyring, and only protect()
 * lets it create a key. The key is not cached, so each call asks the keyring again. A locked or
 * damaged key is an error and not a reason to make a new one, because blobs made with the old key
 * could not be opened with another.
 */
#include "platform/linux/key_protection_secret_service.hpp"

#include <libsecret/secret.h>
#include <sodium.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <thread>

namespace torvel::linux_platform {

namespace {

// Failures found here rather than reported by the keyring itself.
enum ProtectionErrorCode : std::uint32_t {
    kSodiumUnavailable = 1,
    kKeyringLocked = 2,
    kNoDefaultKeyring = 3,
    kKeyMissing = 4,
    kKeyDamaged = 5,
    kBlobDamaged = 6,
    kKeyringTimedOut = 7,
};

// D-Bus waits 25 s for an answer by default; a stuck or slow keyring must
// fail the command much sooner.
constexpr std::chrono::seconds kKeyringTimeLimit{5};

// Cancels the keyring calls of one operation once the time limit has passed.
// The library's synchronous calls run a private main loop, so the clock runs
// on a thread of its own.
class CallDeadline {
public:
    // The thread starts when the last member is initialised, so the mutex, the condition and the
    // flag exist before watch() uses them; m_clock must stay last.
    explicit CallDeadline(std::chrono::milliseconds limit)
        : m_cancellable(g_cancellable_new()), m_clock([this, limit] { watch(limit); }) {}
    ~CallDeadline() {
        {
            // Setting the flag under the mutex keeps the wake-up from falling between the
            // watcher's check and its wait. The join must come before the unref, as watch() may
            // still be cancelling.
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_changed.notify_all();
        m_clock.join();
        g_object_unref(m_cancellable);
    }
    CallDeadline(const CallDeadline&) = delete;
    CallDeadline& operator=(const CallDeadline&) = delete;

    [[nodiscard]] GCancellable* cancellable() const { return m_cancellable; }
    // Only watch() cancels this object, so cancelled means that the limit has passed.
    [[nodiscard]] bool expired() const { return g_cancellable_is_cancelled(m_cancellable); }

private:
    void watch(std::chrono::milliseconds limit) {
        std::unique_lock lock(m_mutex);
        // wait_for returns false only when the limit passes with m_finished still false; finishing
        // early ends the wait without a cancel.
        if (!m_changed.wait_for(lock, limit, [this] { return m_finished; })) g_cancellable_cancel(m_cancellable);
    }

    GCancellable* m_cancellable;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_finished = false;
    std::thread m_clock;
};

using SecretKey = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// The key is found by this attribute, its value and the schema name, so changing one of them would
// hide keys already stored.
constexpr const char* kPurposeAttribute = "purpose";
constexpr const char* kPurpose = "prism-api-key";
constexpr const char* kItemLabel = "TORVEL Prism key encryption";

const SecretSchema* key_schema() {
    static const SecretSchema schema = {
        "com.torvel.app.PrismKeyProtection",
        SECRET_SCHEMA_NONE,
        {{kPurposeAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &schema;
}

// Takes ownership of the error, which must not be null. The message is joined straight on, so the
// context brings its own colon and space.
PlatformError from_gerror(GError* error, std::string_view context) {
    PlatformError result{static_cast<std::uint32_t>(error->code), std::string(context) + error->message};
    g_error_free(error);
    return result;
}

template <typename T>
struct GObjectDeleter {
    void operator()(T* object) const {
        if (object != nullptr) g_object_unref(object);
    }
};
template <typename T>
using GObjectRef = std::unique_ptr<T, GObjectDeleter<T>>;

// The key is kept in the keyring as base64 text.
std::optional<SecretKey> decode_key(const char* text) {
    SecretKey key{};
    std::size_t length = 0;
    // Decoding fails on foreign characters, on leftover text and on more than 32 bytes; the length
    // check catches a key that is too short. Part of a key may have been written by then, so the
    // buffer is wiped.
    if (sodium_base642bin(key.data(), key.size(), text, std::strlen(text), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        length != key.size()) {
        sodium_memzero(key.data(), key.size());
        return std::nullopt;
    }
    return key;
}

class SecretServiceKeyProtection : public KeyProtectionPort {
public:
    // sodium_init() returns 1 when the library was already set up, so only a negative value is a
    // failure.
    SecretServiceKeyProtection() : m_sodium_ready(sodium_init() >= 0) {}

    PlatformResult<std::vector<std::uint8_t>> protect(std::span<const std::uint8_t> plain) override {
        if (!m_sodium_ready) return sodium_unavailable();
        auto key = load_key_in_time(Creation::create_when_missing);
        if (!key) return std::unexpected(key.error());
        // A blob is 24 bytes of nonce, 16 of MAC, then ciphertext as long as the input: ten bytes
        // give a blob of 50, empty input one of 40.
        std::vector<std::uint8_t> blob(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size());
        // Each blob needs a fresh nonce, since reusing one under the same key would break the
        // encryption. It is no secret and is stored in front for unprotect().
        randombytes_buf(blob.data(), crypto_secretbox_NONCEBYTES);
        crypto_secretbox_easy(blob.data() + crypto_secretbox_NONCEBYTES, plain.data(), plain.size(), blob.data(),
                              key->data());
        sodium_memzero(key->data(), key->size());
        return blob;
    }

    PlatformResult<std::string> unprotect(std::span<const std::uint8_t> blob) override {
        if (!m_sodium_ready) return sodium_unavailable();
        // Keeps the subtractions below from wrapping around; a blob of exactly 40 bytes passes and
        // can hold an empty text.
        if (blob.size() < crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) {
            return platform_failure(kBlobDamaged, "The encrypted data is damaged");
        }
        // A new key could not open an existing blob, so none is created here.
        auto key = load_key_in_time(Creation::existing_only);
        if (!key) return std::unexpected(key.error());
        const std::size_t cipher_size = blob.size() - crypto_secretbox_NONCEBYTES;
        std::string plain(cipher_size - crypto_secretbox_MACBYTES, '\0');
        const int opened = crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                                      blob.data() + crypto_secretbox_NONCEBYTES, cipher_size,
                                                      blob.data(), key->data());
        sodium_memzero(key->data(), key->size());
        // The MAC covers the ciphertext and depends on key and nonce, so a changed blob and a
        // wrong key look the same here.
        if (opened != 0) {
            return platform_failure(kBlobDamaged,
                                    "The encrypted data is damaged or was made with another keyring key");
        }
        return plain;
    }

private:
    enum class Creation { existing_only, create_when_missing };

    static std::unexpected<PlatformError> sodium_unavailable() {
        return platform_failure(kSodiumUnavailable, "The encryption library could not be initialised");
    }

    // One keyring operation at a time (two first saves at once would each
    // create a key), each within the time limit.
    PlatformResult<SecretKey> load_key_in_time(Creation creation) {
        std::lock_guard lock(m_keyring_mutex);
        // Started once the lock is held, so waiting for another operation uses up none of the
        // time. The 5 s cover the search, the collection check and the store together.
        const CallDeadline deadline(kKeyringTimeLimit);
        auto key = load_key(creation, deadline.cancellable());
        // A cancelled call fails with an error of its own, which is replaced here by the real
        // cause. A key that arrived just as the limit passed is still used.
        if (!key && deadline.expired()) {
            return platform_failure(kKeyringTimedOut, "The keyring did not answer within " +
                                                          std::to_string(kKeyringTimeLimit.count()) + " seconds");
        }
        return key;
    }

    // Finds the key among unlocked and locked items: a lookup alone cannot
    // tell a locked keyring from a missing key, since both answer nothing.
    PlatformResult<SecretKey> load_key(Creation creation, GCancellable* cancellable) {
        GError* error = nullptr;
        GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(attributes, const_cast<char*>(kPurposeAttribute), const_cast<char*>(kPurpose));
        // The search is not asked to unlock anything, so locked matches come back locked.
        GList* items = secret_service_search_sync(
            nullptr, key_schema(), attributes,
            static_cast<SecretSearchFlags>(SECRET_SEARCH_ALL | SECRET_SEARCH_LOAD_SECRETS), cancellable, &error);
        g_hash_table_unref(attributes);
        if (error != nullptr) return std::unexpected(from_gerror(error, "The Secret Service keyring is not available: "));

        std::optional<SecretKey> key;
        bool locked = false;
        bool damaged = false;
        for (GList* entry = items; entry != nullptr; entry = entry->next) {
            auto* item = static_cast<SecretItem*>(entry->data);
            if (key) break;
            if (secret_item_get_locked(item)) {
                locked = true;
                continue;
            }
            SecretValue* value = secret_item_get_secret(item);
            if (value == nullptr) {
                locked = true;
                continue;
            }
            const char* text = secret_value_get_text(value);
            key = text != nullptr ? decode_key(text) : std::nullopt;
            // Remembers a bad entry while later ones are tried; the first good key ends the loop.
            damaged = damaged || !key;
            secret_value_unref(value);
        }
        g_list_free_full(items, g_object_unref);

        // A good key wins over bad entries, and locked comes before damaged because the locked
        // item may hold the right key: one damaged and one locked item give kKeyringLocked.
        if (key) return *key;
        if (locked) return platform_failure(kKeyringLocked, "The keyring holding the encryption key is locked");
        if (damaged) return platform_failure(kKeyDamaged, "The encryption key in the keyring is damaged");

        auto usable = check_default_collection(cancellable);
        if (!usable) return std::unexpected(usable.error());
        // Reached only when nothing matched and the default keyring is unlocked, so a locked
        // default keyring is reported as locked and not as a missing key.
        if (creation == Creation::existing_only) {
            return platform_failure(kKeyMissing, "The keyring holds no encryption key for TORVEL");
        }
        return create_key(cancellable);
    }

    // Saving into a locked or missing collection would wait for an unlock
    // prompt that may never come, so both are refused up front.
    static PlatformResult<void> check_default_collection(GCancellable* cancellable) {
        GError* error = nullptr;
        GObjectRef<SecretService> service(secret_service_get_sync(SECRET_SERVICE_NONE, cancellable, &error));
        if (error != nullptr) return std::unexpected(from_gerror(error, "The Secret Service keyring is not available: "));
        GObjectRef<SecretCollection> collection(secret_collection_for_alias_sync(
            service.get(), SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, cancellable, &error));
        if (error != nullptr) return std::unexpected(from_gerror(error, "The default keyring cannot be opened: "));
        // No error and no collection means that no keyring is set as the default.
        if (!collection) return platform_failure(kNoDefaultKeyring, "There is no default keyring");
        if (secret_collection_get_locked(collection.get())) {
            return platform_failure(kKeyringLocked, "The default keyring is locked");
        }
        return {};
    }

    static PlatformResult<SecretKey> create_key(GCancellable* cancellable) {
        SecretKey key{};
        crypto_secretbox_keygen(key.data());
        // 32 bytes become 44 characters, and the length includes the terminating zero, so the
        // array holds 45.
        std::array<char, sodium_base64_ENCODED_LEN(crypto_secretbox_KEYBYTES, sodium_base64_VARIANT_ORIGINAL)> text{};
        sodium_bin2base64(text.data(), text.size(), key.data(), key.size(), sodium_base64_VARIANT_ORIGINAL);
        GError* error = nullptr;
        const gboolean stored = secret_password_store_sync(key_schema(), SECRET_COLLECTION_DEFAULT, kItemLabel,
                                                           text.data(), cancellable, &error, kPurposeAttribute, kPurpose,
                                                           nullptr);
        sodium_memzero(text.data(), text.size());
        // The store can fail without setting an error, so both are checked. The key is then given
        // up, since a blob made with an unsaved key could not be opened later.
        if (error != nullptr || !stored) {
            sodium_memzero(key.data(), key.size());
            if (error != nullptr) return std::unexpected(from_gerror(error, "The keyring refused the encryption key: "));
            return platform_failure(kKeyringLocked, "The keyring refused the encryption key");
        }
        return key;
    }

    bool m_sodium_ready;
    std::mutex m_keyring_mutex;
};

}  // namespace

std::shared_ptr<KeyProtectionPort> make_linux_key_protection_port() {
    return std::make_shared<SecretServiceKeyProtection>();
}

}  // namespace torvel::linux_platform
