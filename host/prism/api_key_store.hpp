#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/host_wording.hpp"

namespace torvel {
class KeyProtectionPort;
}

namespace torvel::prism {

inline constexpr std::string_view kApiKeyFileName = "prism_api_key.dpapi";
inline constexpr const char* kApiKeyVariable = "GROQ_API_KEY";
// The one error the UI recognises by its text: neither source has a key.
inline constexpr std::string_view kApiKeyMissing = "PRISM_API_KEY_MISSING";

// Reads one environment variable; nothing when it is unset. GROQ_API_KEY is
// answered from where take_api_key_variable() put it.
using EnvironmentLookup = std::function<std::optional<std::string>(const char* name)>;
[[nodiscard]] std::optional<std::string> read_process_environment(const char* name);

// Moves GROQ_API_KEY out of the process environment into the host's own
// memory: the key goes only to the chat service, never to the processes the
// host starts (WebKit's, the browser, apps opened from notifications), which
// would otherwise inherit it. Called once at start-up, before any thread
// starts (the environment is not safe to change while other threads read it).
void take_api_key_variable();

// Overwrites the text's bytes before it is released, so a decrypted key or a
// header holding it does not linger in freed memory.
void wipe_secret(std::string& text);

[[nodiscard]] std::filesystem::path api_key_path(const std::filesystem::path& data_folder);

// The user's assistant key: one file holding only the protected blob of the
// trimmed key, with GROQ_API_KEY as the other source. Nothing is cached: every
// call reads the file and unprotects it again, so the plain key lives only as
// long as the caller keeps the returned text.
class ApiKeyStore {
public:
    ApiKeyStore(KeyProtectionPort* protection, std::filesystem::path key_file,
                EnvironmentLookup environment = read_process_environment,
                HostWording wording = HostWording::windows);

    // True when a key is now stored, false when a blank key removed it.
    [[nodiscard]] std::expected<bool, std::string> save(std::string_view api_key) const;
    // No key when the file does not exist; the decrypted text is not trimmed.
    [[nodiscard]] std::expected<std::optional<std::string>, std::string> read_stored() const;
    // Environment first: a usable variable answers without touching the file.
    [[nodiscard]] std::expected<bool, std::string> has_key() const;
    // Stored key first: its read or decrypt error ends the request even when
    // the variable is set. The answer is trimmed.
    [[nodiscard]] std::expected<std::string, std::string> resolve() const;

private:
    [[nodiscard]] std::optional<std::string> usable_environment_key() const;

    KeyProtectionPort* m_protection;
    std::filesystem::path m_key_file;
    EnvironmentLookup m_environment;
    HostWording m_wording;
};

}  // namespace torvel::prism
