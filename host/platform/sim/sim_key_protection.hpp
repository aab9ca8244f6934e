#pragma once

#include <atomic>

#include "core/json.hpp"
#include "platform/key_protection_port.hpp"
#include "platform/sim/sim_faults.hpp"

namespace torvel::sim {

// A stand-in for the user's keyring. Blobs are a tagged, scrambled form of
// the bytes (never the bytes themselves), and only blobs made here unprotect.
// Steps: "key_protection.protect", "key_protection.unprotect".
class SimKeyProtection : public KeyProtectionPort {
public:
    static constexpr std::uint32_t kLockedCode = 0x0000000B;
    static constexpr std::uint32_t kInvalidDataCode = 0x0000000D;

    explicit SimKeyProtection(SimFaults& faults);

    // A locked keyring refuses both directions, as a real one would.
    void set_locked(bool locked) { m_locked = locked; }
    // Both directions answer an empty result (a misbehaving platform).
    void set_empty_output(bool empty) { m_empty_output = empty; }

    // Scenario section: {"locked": false, "empty_output": false}.
    void load(const Json& section);

    [[nodiscard]] PlatformResult<std::vector<std::uint8_t>> protect(std::span<const std::uint8_t> plain) override;
    [[nodiscard]] PlatformResult<std::string> unprotect(std::span<const std::uint8_t> blob) override;

private:
    SimFaults& m_faults;
    std::atomic<bool> m_locked{false};
    std::atomic<bool> m_empty_output{false};
};

}  // namespace torvel::sim
