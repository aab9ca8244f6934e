/*
 * Averages a sparse set of byte triples into one colour and turns that colour into JSON. The bytes
 * are read as they come, with no image decoding, so the result depends on the encoded file and not
 * on the picture's real pixels.
 */
#include "media/accent_color.hpp"

namespace torvel {

namespace {

constexpr std::size_t kFirstSample = 100;
constexpr std::size_t kSampleStep = 64;
// Near-black and near-white triples say nothing about the artwork's colour.
constexpr unsigned kDarkestSum = 61;
constexpr unsigned kBrightestSum = 699;

}  // namespace

AccentColor accent_from_bytes(std::span<const std::uint8_t> bytes) {
    std::uint64_t red = 0;
    std::uint64_t green = 0;
    std::uint64_t blue = 0;
    std::uint64_t used = 0;
    // The bound asks for one byte past the triple: 103 bytes give no sample, 104 give one at 100.
    for (std::size_t p = kFirstSample; p + 3 < bytes.size(); p += kSampleStep) {
        const unsigned x = bytes[p];
        const unsigned y = bytes[p + 1];
        const unsigned z = bytes[p + 2];
        const unsigned sum = x + y + z;
        if (sum < kDarkestSum || sum > kBrightestSum) {
            continue;
        }
        red += z;
        green += y;
        blue += x;
        ++used;
    }
    if (used == 0) {
        return kFallbackAccent;
    }
    // Integer division rounds down, and a mean of byte values always fits a byte again.
    return AccentColor{static_cast<std::uint8_t>(red / used), static_cast<std::uint8_t>(green / used),
                       static_cast<std::uint8_t>(blue / used)};
}

Json to_json(const AccentColor& color) {
    Json out = Json::object();
    out["r"] = color.r;
    out["g"] = color.g;
    out["b"] = color.b;
    return out;
}

}  // namespace torvel
