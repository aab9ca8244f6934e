/*
 * Runs the accent colour command against the simulated platform and checks the colour or the exact
 * error text. Each test shapes the simulated world first, through the artwork, a scripted fault or
 * an operation mode, and then calls extract(). The fault and mode names follow the steps of the
 * extraction, so the tables also record the order in which these steps run.
 */
#include "media/album_art_service.hpp"

#include <gtest/gtest.h>

#include "media/media_commands.hpp"
#include "media/media_test_support.hpp"
#include "platform/sim/sim_album_art.hpp"

namespace torvel {
namespace {

using sim::SimOperationMode;
using testing::player;
using testing::SimHost;
using testing::time_of;
using testing::track;

// Every test starts with one playing track whose artwork gives a known colour, so a test changes
// only what it is about.
class AlbumAccent : public ::testing::Test {
protected:
    void SetUp() override { set_art(art_with_one_triple()); }

    // Samples fall at 100, 164 and so on up to 612. Only the one at 100 is bright enough, with a
    // sum of 230, so the average is that triple itself: red 200, green 20, blue 10.
    static std::vector<std::uint8_t> art_with_one_triple() {
        std::vector<std::uint8_t> art(640, 0);
        art[100] = 10;
        art[101] = 20;
        art[102] = 200;
        return art;
    }

    // `nullopt` means the track has no artwork, while an empty vector means artwork of zero bytes.
    // The two fail at different steps.
    void set_art(std::optional<std::vector<std::uint8_t>> art) {
        auto t = track("Song", "Band", "Record", 1000);
        t.art = std::move(art);
        host.world->media->set_players({player("Player", PlaybackStatus::playing, {t})});
    }

    CommandResult extract() { return host.run(extract_accent_color, "extract_accent_color"); }

    SimHost host;
};

TEST_F(AlbumAccent, reads_the_current_artwork) {
    auto answer = extract();
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(answer->dump(), R"({"r":200,"g":20,"b":10})");
}

TEST_F(AlbumAccent, tells_missing_and_empty_artwork_apart) {
    set_art(std::nullopt);
    auto answer = extract();
    ASSERT_FALSE(answer);
    EXPECT_TRUE(answer.error().starts_with("No thumbnail available: ")) << answer.error();

    set_art(std::vector<std::uint8_t>{});
    EXPECT_EQ(extract().error(), "Thumbnail is empty");
}

TEST_F(AlbumAccent, names_the_failing_step) {
    // The leading space follows the colon of each prefix, and 0x0000002A is the scripted code 42
    // in hex.
    const std::string e = " broken (0x0000002A)";
    const struct {
        const char* step;
        std::string text;
    } cases[] = {
        {"media.current_session", "No active media session:" + e},
        {"media.media_properties", "Failed to get media properties:" + e},
        {"media.media_properties.status", "Status check failed:" + e},
        {"media.media_properties.results", "Failed to get properties result:" + e},
        {"media.thumbnail", "No thumbnail available:" + e},
        {"album_art.open", "Failed to open thumbnail stream:" + e},
        {"album_art.open.status", "Stream status failed:" + e},
        {"album_art.open.results", "Failed to get stream:" + e},
        {"album_art.size", "Failed to get stream size:" + e},
        {"album_art.reader", "Failed to create data reader:" + e},
        {"album_art.read_ahead", "Failed to set stream options:" + e},
        {"album_art.load", "Failed to load bytes:" + e},
        {"album_art.load.status", "Load status failed:" + e},
        {"album_art.load.results", "Failed to get loaded byte count:" + e},
        {"album_art.read", "Failed to read bytes:" + e},
    };
    for (const auto& c : cases) {
        // Without this, the fault of an earlier row would stop the run before it reached the step
        // under test.
        host.world->faults.clear_all();
        host.world->faults.fail(c.step, {42, "broken"});
        auto answer = extract();
        ASSERT_FALSE(answer) << c.step;
        EXPECT_EQ(answer.error(), c.text) << c.step;
    }
}

// Here the request starts normally and then ends in the error state, so the text stands alone,
// with no description behind it.
TEST_F(AlbumAccent, failed_requests_use_the_thumbnail_texts) {
    const struct {
        const char* step;
        const char* text;
    } cases[] = {
        {"media.media_properties", "Failed to get media properties"},
        {"album_art.open", "Failed to open thumbnail stream"},
        {"album_art.load", "Failed to load thumbnail bytes"},
    };
    for (const auto& c : cases) {
        // The mode is set on both simulated facilities, so the table need not say which one owns
        // the step. Both are put back afterwards, or the first row's failure would hide the later
        // ones.
        host.world->media->set_operation_mode(c.step, SimOperationMode::error);
        host.world->album_art->set_operation_mode(c.step, SimOperationMode::error);
        EXPECT_EQ(extract().error(), c.text) << c.step;
        host.world->media->set_operation_mode(c.step, SimOperationMode::complete);
        host.world->album_art->set_operation_mode(c.step, SimOperationMode::complete);
    }
}

TEST_F(AlbumAccent, a_thumbnail_that_never_opens_times_out_after_about_two_seconds) {
    host.world->album_art->set_operation_mode("album_art.open", SimOperationMode::stuck);
    CommandResult answer;
    const auto took = time_of([&] { answer = extract(); });
    ASSERT_FALSE(answer);
    EXPECT_EQ(answer.error(), "Timeout opening thumbnail");
    // The wait is 100 pauses of 20 ms, so 2000 ms in theory. The lower bound allows for some timer
    // slack, and the upper one leaves room for a slow machine.
    EXPECT_GE(took.count(), 1900);
    EXPECT_LT(took.count(), 4000);
}

}  // namespace
}  // namespace torvel
