/*
 * Encrypts and decrypts small secrets with the Windows Data Protection API. Both directions take
 * the same path: the caller's bytes are wrapped in an input blob without copying, the system
 * allocates the output, and its content is copied into a standard container before the system's
 * buffer is released. No state is kept between calls.
 */
#include "platform/windows/key_protection_dpapi.hpp"

#include <windows.h>
// After windows.h: the crypto header relies on its types.
#include <dpapi.h>
#include <wincrypt.h>

#include <limits>

#include "platform/windows/win32_error.hpp"

namespace torvel::windows_platform {

namespace {

// The output blob of a protection call, released with LocalFree.
struct SystemBlob {
    // Starts out null, so the destructor frees nothing when the call failed before allocating.
    DATA_BLOB blob{0, nullptr};
    SystemBlob() = default;
    SystemBlob(const SystemBlob&) = delete;
    SystemBlob& operator=(const SystemBlob&) = delete;
    ~SystemBlob() {
        if (blob.pbData != nullptr) LocalFree(blob.pbData);
    }
};

// The blob only borrows the bytes, so the span must outlive the system call. The size check comes
// first because the length field has 32 bits.
PlatformResult<DATA_BLOB> input_blob(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > std::numeric_limits<DWORD>::max()) return std::unexpected(error_from_win32(ERROR_INVALID_PARAMETER));
    // The structure has no const form; the API only reads its input.
    return DATA_BLOB{static_cast<DWORD>(bytes.size()), const_cast<BYTE*>(bytes.data())};
}

class DpapiKeyProtection : public KeyProtectionPort {
public:
    PlatformResult<std::vector<std::uint8_t>> protect(std::span<const std::uint8_t> plain) override {
        auto in = input_blob(plain);
        if (!in) return std::unexpected(in.error());
        SystemBlob out;
        // With the UI flag the call fails instead of showing a prompt. No extra entropy is passed,
        // and unprotect must match that to be able to decrypt.
        if (!CryptProtectData(&*in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob)) {
            return last_error_failure<std::vector<std::uint8_t>>();
        }
        // Handles a missing buffer as empty output, so no null pointer is used as a range.
        if (out.blob.pbData == nullptr) return std::vector<std::uint8_t>{};
        return std::vector<std::uint8_t>(out.blob.pbData, out.blob.pbData + out.blob.cbData);
    }

    PlatformResult<std::string> unprotect(std::span<const std::uint8_t> blob) override {
        auto in = input_blob(blob);
        if (!in) return std::unexpected(in.error());
        SystemBlob out;
        if (!CryptUnprotectData(&*in, nullptr, nullptr, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob)) {
            return last_error_failure<std::string>();
        }
        if (out.blob.pbData == nullptr) return std::string{};
        // The copy must come before the wipe, and the wipe before the destructor of out frees the
        // buffer. An ordinary memset could be optimised away here; SecureZeroMemory is not.
        std::string plain(reinterpret_cast<const char*>(out.blob.pbData), out.blob.cbData);
        // The decrypted key should not linger in freed memory.
        SecureZeroMemory(out.blob.pbData, out.blob.cbData);
        return plain;
    }
};

}  // namespace

std::shared_ptr<KeyProtectionPort> make_windows_key_protection_port() {
    return std::make_shared<DpapiKeyProtection>();
}

}  // namespace torvel::windows_platform
