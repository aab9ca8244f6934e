/*
 * Pins down the sampling positions, the brightness limits, the channel order and the rounding of
 * accent_from_bytes, then the key order of to_json. The inputs are plain byte buffers, so no image
 * is needed.
 */
#include "media/accent_color.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace torvel {
namespace {

// Fills a buffer with one value and writes each triple at its offset. Offsets are not checked, so
// `at + 2` must lie inside `size`.
std::vector<std::uint8_t> bytes_with(std::size_t size, std::uint8_t fill,
                                     std::initializer_list<std::pair<std::size_t, std::array<std::uint8_t, 3>>> triples) {
    std::vector<std::uint8_t> bytes(size, fill);
    for (const auto& [at, triple] : triples) {
        bytes[at] = triple[0];
        bytes[at + 1] = triple[1];
        bytes[at + 2] = triple[2];
    }
    return bytes;
}

// Expected values stand as r, g, b, the reverse of the byte order in the triples. In the floor
// case red is (31 + 30) / 2 = 30. With the triple at 101, the sample at 100 reads 0, 10, 20, whose
// sum of 30 is too dark to count.
TEST(AccentColor, reduces_sampled_triples_to_one_colour) {
    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int r, g, b;
    } cases[] = {
        {"too short to sample", std::vector<std::uint8_t>(103, 90), 128, 128, 128},
        {"all black", std::vector<std::uint8_t>(5000, 0), 128, 128, 128},
        {"all white", std::vector<std::uint8_t>(5000, 255), 128, 128, 128},
        {"one usable triple, third byte to red", bytes_with(1000, 0, {{100, {10, 20, 200}}}), 200, 20, 10},
        {"104 bytes give one sample", bytes_with(104, 0, {{100, {10, 20, 200}}}), 200, 20, 10},
        {"bytes between samples are ignored", bytes_with(300, 0, {{101, {10, 20, 200}}}), 128, 128, 128},
        {"averages floor", bytes_with(300, 0, {{100, {10, 20, 31}}, {164, {11, 21, 30}}}), 30, 20, 10},
        {"sum 60 skipped, 61 used", bytes_with(300, 0, {{100, {20, 20, 20}}, {164, {21, 20, 20}}}), 20, 20, 21},
        {"sum 699 used, 700 skipped", bytes_with(300, 0, {{100, {233, 233, 233}}, {164, {234, 233, 233}}}), 233, 233,
         233},
    };
    for (const auto& c : cases) {
        const AccentColor colour = accent_from_bytes(c.bytes);
        EXPECT_EQ(colour.r, c.r) << c.what;
        EXPECT_EQ(colour.g, c.g) << c.what;
        EXPECT_EQ(colour.b, c.b) << c.what;
    }
}

// Comparing the dumped text also fixes the key order; a JSON type that sorts its keys would give
// b, g, r.
TEST(AccentColor, answers_r_g_b_in_order) {
    EXPECT_EQ(to_json(AccentColor{1, 2, 3}).dump(), R"({"r":1,"g":2,"b":3})");
}

}  // namespace
}  // namespace torvel
