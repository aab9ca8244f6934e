/*
 * Keeps one API key as an encrypted file and finds the key to use, from that file or from an
 * environment variable. Saving trims the text, encrypts it through the KeyProtectionPort and
 * replaces the file; reading goes the other way and checks the result before handing it on. The
 * file is guarded by a mutex shared by the whole process. take_api_key_variable moves the variable
 * out of the environment into a static, which read_process_environment then answers from. Plain
 * keys are overwritten with wipe_secret once a trimmed copy or a yes-or-no answer has been drawn
 * from them.
 */
#include "prism/api_key_store.hpp"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <span>
#include <string_view>
#include <vector>

#include "core/unicode_text.hpp"
#include "platform/durable_file.hpp"
#include "platform/process_environment.hpp"
#include "platform/key_protection_port.hpp"

namespace torvel::prism {

namespace {

// Keys must stay below 4 GiB.
constexpr std::uint64_t kSizeLimit = std::uint64_t{1} << 32;
// A protected key is a few hundred bytes; a key file past this was not
// written by TORVEL and is not read.
constexpr std::uint64_t kKeyFileSizeLimit = 64 * 1024;

std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Shared by save and read_stored, which put their own "Could not encrypt" or "Could not decrypt"
// in front of it.
std::string unavailable_protection() {
    return PlatformError{0, "key protection is not available on this platform"}.describe();
}

// The variable's value once it has been taken out of the environment. Written
// once before any thread starts, only read afterwards.
struct TakenVariable {
    // Tells a variable that was taken but not set from one not taken yet; value is empty in both
    // cases.
    bool taken = false;
    std::optional<std::string> value;
};

// Returned by reference, so that taking and reading work on the same object. Being local to the
// function, it is created on first use.
TakenVariable& taken_api_key_variable() {
    static TakenVariable variable;
    return variable;
}

// Saves and reads run on worker threads, possibly two at once; the key file
// is read and replaced by one of them at a time.
std::mutex& key_file_mutex() {
    // One mutex for the process, not one per store: two stores over the same file exclude each
    // other as well.
    static std::mutex mutex;
    return mutex;
}

}  // namespace

std::optional<std::string> read_process_environment(const char* name) {
    const TakenVariable& taken = taken_api_key_variable();
    // Once taken, the variable is gone from the environment, so getenv would no longer find it.
    // The string_view makes this a comparison of text, not of pointers.
    if (taken.taken && std::string_view(name) == kApiKeyVariable) return taken.value;
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

void take_api_key_variable() {
    TakenVariable& taken = taken_api_key_variable();
    if (taken.taken) return;
    // Copied before the removal below, which may invalidate the pointer getenv returned.
    if (const char* value = std::getenv(kApiKeyVariable)) taken.value = std::string(value);
    // Set even when the variable was absent, so that later reads answer from here and not from the
    // environment.
    taken.taken = true;
    environment::remove_variable(kApiKeyVariable);
}

void wipe_secret(std::string& text) {
    // The whole buffer, not only the used part: a shorter value may have
    // replaced a longer one in place. The volatile writes are not optimised away.
    text.resize(text.capacity());
    // Growing to the capacity does not reallocate, so these writes reach the same buffer that held
    // the secret.
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) bytes[i] = 0;
    text.clear();
}

std::filesystem::path api_key_path(const std::filesystem::path& data_folder) {
    return data_folder / kApiKeyFileName;
}

ApiKeyStore::ApiKeyStore(KeyProtectionPort* protection, std::filesystem::path key_file, EnvironmentLookup environment,
                         HostWording wording)
    : m_protection(protection),
      m_key_file(std::move(key_file)),
      m_environment(std::move(environment)),
      m_wording(wording) {}

std::expected<bool, std::string> ApiKeyStore::save(std::string_view api_key) const {
    // Held until save returns. read_stored locks the same mutex, which is not recursive, so
    // calling it from here would deadlock.
    const std::lock_guard lock(key_file_mutex());
    const std::string_view trimmed = trim_unicode(api_key);
    // Saving blank text deletes the key; the result false means that no key is stored now, not
    // that something failed.
    if (trimmed.empty()) {
        if (auto removed = files::remove_file(m_key_file); !removed) {
            return std::unexpected("Could not remove the Prism API key: " + removed.error().describe());
        }
        return false;
    }
    if (static_cast<std::uint64_t>(trimmed.size()) >= kSizeLimit) {
        return std::unexpected(std::string("API key is too long"));
    }
    // Tested after the removal above, so a key can be deleted even where no protection exists.
    if (m_protection == nullptr) {
        return std::unexpected("Could not encrypt the Prism API key: " + unavailable_protection());
    }
    auto blob = m_protection->protect(as_bytes(trimmed));
    if (!blob) {
        return std::unexpected("Could not encrypt the Prism API key: " + blob.error().describe());
    }
    if (blob->empty()) {
        return std::unexpected(std::string(m_wording == HostWording::linux_desktop
                                               ? "The key protection returned an empty encrypted API key"
                                               : "Windows returned an empty encrypted API key"));
    }
    const std::filesystem::path folder = m_key_file.parent_path();
    // A bare file name has an empty parent path and is refused, so the key does not land in the
    // working directory.
    if (folder.empty()) {
        return std::unexpected(std::string("Invalid Prism API key path"));
    }
    if (auto created = files::create_folder(folder); !created) {
        return std::unexpected("Could not create TORVEL data folder: " + created.error().describe());
    }
    // Never write a file the read below would refuse.
    if (blob->size() > kKeyFileSizeLimit) {
        return std::unexpected(std::string("API key is too long"));
    }
    // The blob is binary and may hold zero bytes, so its length goes along with the pointer.
    const std::string_view content(reinterpret_cast<const char*>(blob->data()), blob->size());
    if (auto written = files::replace_file(m_key_file, content, files::Access::owner_only); !written) {
        return std::unexpected("Could not save the Prism API key: " + written.error().error.describe());
    }
    return true;
}

std::expected<std::optional<std::string>, std::string> ApiKeyStore::read_stored() const {
    const std::lock_guard lock(key_file_mutex());
    auto content = files::read_file(m_key_file, kKeyFileSizeLimit);
    if (!content) {
        switch (content.error().kind) {
            case files::ReadFailure::Kind::missing:
                // A missing file is a normal state: success without a value, which callers can
                // tell from a failed read.
                return std::optional<std::string>{};
            case files::ReadFailure::Kind::too_large:
                return std::unexpected(std::string("Encrypted API key is too large"));
            case files::ReadFailure::Kind::not_utf8:
            case files::ReadFailure::Kind::failed:
                break;
        }
        return std::unexpected("Could not read the Prism API key: " + content.error().error.describe());
    }
    if (m_protection == nullptr) {
        return std::unexpected("Could not decrypt the Prism API key: " + unavailable_protection());
    }
    auto plain = m_protection->unprotect(as_bytes(*content));
    if (!plain) {
        return std::unexpected("Could not decrypt the Prism API key: " + plain.error().describe());
    }
    if (plain->empty()) {
        return std::unexpected(std::string(m_wording == HostWording::linux_desktop
                                               ? "The key protection returned an empty decrypted API key"
                                               : "Windows returned an empty decrypted API key"));
    }
    // Whoever receives a value from here can rely on valid UTF-8 that is not empty, though it may
    // still be blank.
    if (auto problem = utf8_problem(*plain)) {
        wipe_secret(*plain);
        return std::unexpected("Stored Prism API key is invalid: " + *problem);
    }
    return std::optional<std::string>(std::move(*plain));
}

std::optional<std::string> ApiKeyStore::usable_environment_key() const {
    if (!m_environment) return std::nullopt;
    auto value = m_environment(kApiKeyVariable);
    if (!value) return std::nullopt;
    // A value that is not valid UTF-8 counts as absent, like a blank one. In a stored key the same
    // problem is an error.
    std::string trimmed = utf8_problem(*value) ? std::string() : std::string(trim_unicode(*value));
    wipe_secret(*value);
    if (trimmed.empty()) return std::nullopt;
    return trimmed;
}

std::expected<bool, std::string> ApiKeyStore::has_key() const {
    // A usable variable settles the answer without reading or decrypting the file.
    if (auto from_environment = usable_environment_key()) {
        wipe_secret(*from_environment);
        return true;
    }
    auto stored = read_stored();
    if (!stored) return std::unexpected(stored.error());
    if (!stored->has_value()) return false;
    // A stored key of nothing but blanks counts as none, in line with resolve, which passes over
    // it.
    const bool has = !is_blank(**stored);
    wipe_secret(**stored);
    return has;
}

std::expected<std::string, std::string> ApiKeyStore::resolve() const {
    // The stored key comes first: with "abc" in the file and "xyz" in the variable the answer is
    // "abc". A file that cannot be read or decrypted ends the search with its error, without
    // falling back to the variable.
    auto stored = read_stored();
    if (!stored) return std::unexpected(stored.error());
    if (stored->has_value()) {
        // trim_unicode gives a view into the stored text, so the copy has to be made before that
        // text is wiped.
        std::string trimmed(trim_unicode(**stored));
        wipe_secret(**stored);
        if (!trimmed.empty()) return trimmed;
    }
    if (auto from_environment = usable_environment_key()) return std::move(*from_environment);
    return std::unexpected(std::string(kApiKeyMissing));
}

}  // namespace torvel::prism
