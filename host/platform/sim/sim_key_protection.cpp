/*
 * XORs the input bytes with a mask that depends on position and puts a fixed text tag in front, so
 * that unprotect() can recognise a blob and reverse the step. Both directions first ask the shared
 * SimFaults for a scripted failure, then test the lock flag, and only then look at the data.
 */
#include "platform/sim/sim_key_protection.hpp"

#include <algorithm>
#include <string_view>

namespace torvel::sim {

namespace {

constexpr std::string_view kTag = "TORVEL-SIM-PROTECTED:";

// XOR is its own inverse, so both directions share this. The result keeps only the low byte: index
// 0 gives 0xA5, index 1 gives 0xA5 ^ 0x1F = 0xBA.
std::uint8_t mask(std::size_t index) { return static_cast<std::uint8_t>(0xA5 ^ (index * 31)); }

}  // namespace

SimKeyProtection::SimKeyProtection(SimFaults& faults) : m_faults(faults) {}

void SimKeyProtection::load(const Json& section) {
    if (!section.is_object()) return;
    if (auto locked = section.find("locked"); locked != section.end() && locked->is_boolean()) {
        set_locked(locked->get<bool>());
    }
    if (auto empty = section.find("empty_output"); empty != section.end() && empty->is_boolean()) {
        set_empty_output(empty->get<bool>());
    }
}

PlatformResult<std::vector<std::uint8_t>> SimKeyProtection::protect(std::span<const std::uint8_t> plain) {
    if (auto fault = m_faults.check("key_protection.protect")) return std::unexpected(*fault);
    if (m_locked) return platform_failure(kLockedCode, "The keyring is locked");
    if (m_empty_output) return std::vector<std::uint8_t>{};
    std::vector<std::uint8_t> blob(kTag.begin(), kTag.end());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        blob.push_back(plain[i] ^ mask(i));
    }
    return blob;
}

PlatformResult<std::string> SimKeyProtection::unprotect(std::span<const std::uint8_t> blob) {
    if (auto fault = m_faults.check("key_protection.unprotect")) return std::unexpected(*fault);
    if (m_locked) return platform_failure(kLockedCode, "The keyring is locked");
    // The size test must come first, because std::equal reads a full tag's length from the blob. A
    // bad blob fails even when empty output is switched on.
    if (blob.size() < kTag.size() || !std::equal(kTag.begin(), kTag.end(), blob.begin())) {
        return platform_failure(kInvalidDataCode, "The data is invalid.");
    }
    if (m_empty_output) return std::string{};
    std::string plain;
    for (std::size_t i = kTag.size(); i < blob.size(); ++i) {
        plain.push_back(static_cast<char>(blob[i] ^ mask(i - kTag.size())));
    }
    return plain;
}

}  // namespace torvel::sim
