#pragma once

#include <cstdint>
#include <span>

#include "core/json.hpp"

namespace torvel {

struct AccentColor {
    std::uint8_t r = 128;
    std::uint8_t g = 128;
    std::uint8_t b = 128;
};

// The grey used when the artwork yields no usable sample.
inline constexpr AccentColor kFallbackAccent{128, 128, 128};

// Reduces a thumbnail's encoded file bytes (not decoded pixels) to one
// colour: triples sampled at 100, 164, 228, ... whose sum lies in 61..699 are
// averaged, the third byte of each triple feeding red and the first blue.
[[nodiscard]] AccentColor accent_from_bytes(std::span<const std::uint8_t> bytes);

[[nodiscard]] Json to_json(const AccentColor& color);

}  // namespace torvel
