/*
 * Checks the record conversions with plain tables of input and expected result, without a platform
 * or a host.
 */
#include "media/media_records.hpp"

#include <gtest/gtest.h>

namespace torvel {
namespace {

TEST(MediaRecords, converts_ticks_to_whole_milliseconds) {
    // The pairs 9999 and 10000 sit on either side of the first full millisecond. The last row
    // drops a remainder of 7890 ticks instead of rounding up.
    const struct {
        MediaTicks ticks;
        std::uint64_t ms;
    } cases[] = {
        {-50'000, 0}, {0, 0}, {1, 0}, {9'999, 0}, {10'000, 1}, {19'999, 1}, {1'234'567'890, 123'456},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ticks_to_ms(c.ticks), c.ms) << c.ticks;
    }
}

TEST(MediaRecords, derives_app_name_from_application_id) {
    // Covers ids with and without a path or suffix; an id with neither comes back whole, dots
    // included.
    const struct {
        const char* id;
        const char* name;
    } cases[] = {
        {"C:\\Program Files\\Player\\player.exe", "player"},
        {"Spotify.exe", "Spotify"},
        {"a.exe.exe", "a"},
        {"Chrome", "Chrome"},
        {"MSEdge.EXE", "MSEdge.EXE"},  // the suffix is matched case-sensitively
        {"dir\\sub\\", ""},
        {"org.mpris.player", "org.mpris.player"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(app_name_from_id(c.id), c.name) << c.id;
    }
}

TEST(MediaRecords, cycles_repeat_none_list_track) {
    EXPECT_EQ(next_repeat_mode(AutoRepeatMode::none), AutoRepeatMode::list);
    EXPECT_EQ(next_repeat_mode(AutoRepeatMode::list), AutoRepeatMode::track);
    EXPECT_EQ(next_repeat_mode(AutoRepeatMode::track), AutoRepeatMode::none);
    // With no known mode the cycle starts at list, just as from none.
    EXPECT_EQ(next_repeat_mode(std::nullopt), AutoRepeatMode::list);
}

}  // namespace
}  // namespace torvel
