#include "system/level_rounding.hpp"

#include <cmath>
#include <limits>

namespace torvel::system {

double round_half_away_from_zero(double value) {
    // std::round is defined as rounding halfway cases away from zero, unlike
    // the current floating-point rounding mode (which rounds halves to even).
    return std::round(value);
}

std::uint32_t percent_from_scalar(float scalar) {
    // The hundredfold is taken in single precision, as the scalar itself is,
    // so a scalar whose hundredfold is exactly x.5 rounds up.
    const float hundredfold = scalar * 100.0f;
    const double rounded = round_half_away_from_zero(static_cast<double>(hundredfold));
    if (!(rounded > 0.0)) {
        return 0;  // negatives and NaN
    }
    constexpr double kMax = static_cast<double>(std::numeric_limits<std::uint32_t>::max());
    if (rounded >= kMax) {
        return std::numeric_limits<std::uint32_t>::max();
    }
    return static_cast<std::uint32_t>(rounded);
}

}  // namespace torvel::system
