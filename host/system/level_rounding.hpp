#pragma once

#include <cstdint>

namespace torvel::system {

// Rounds to the nearest integer with halves going away from zero (2.5 → 3,
// -2.5 → -3), the one rounding rule of the system controls.
[[nodiscard]] double round_half_away_from_zero(double value);

// A volume scalar (1.0 = full) as a whole percentage: the scalar times 100,
// rounded by the rule above and saturated into the unsigned 32-bit range, so
// anything below 0 reads as 0.
[[nodiscard]] std::uint32_t percent_from_scalar(float scalar);

}  // namespace torvel::system
