/*
 * Runs the placement commands against a simulated window, so the tests cover argument reading, the
 * service and its error texts together. A test arranges the monitor, foreground window or injected
 * faults in the simulated world, runs a handler and then reads the size and position back from the
 * window. The start-up placement and the full-screen rule are not commands and are called
 * directly.
 */
#include "core/placement.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/placement_commands.hpp"
#include "platform/platform.hpp"
#include "platform/sim/sim_window.hpp"
#include "platform/sim/sim_world.hpp"

namespace torvel {
namespace {

// The command context needs a sink, but no test here looks at events, so they are dropped.
class NullEvents : public EventSink {
public:
    void emit(std::string_view, const Json&) override {}
};

// The members are public because the arrange functions in the error table reach them through a
// PlacementTest reference. GoogleTest builds a new fixture for each test, so no state passes from
// one test to the next.
class PlacementTest : public ::testing::Test {
public:
    std::shared_ptr<sim::SimWorld> m_world = sim::make_sim_world();
    // Declaration order matters: the platform is built from the world, and the context from the
    // platform and the sink.
    Platform m_platform = sim::make_sim_platform(m_world);
    NullEvents m_events;
    CommandContext m_context{m_platform, m_events, "/nonexistent"};

    sim::SimWindow& window() { return *m_world->window; }

    // Calls the handler directly with named arguments; commands that take none use the default
    // empty object.
    CommandResult run(CommandHandler handler, const char* name, Json args = Json::object()) {
        return handler(m_context, CommandArgs(name, std::move(args)));
    }
};

TEST_F(PlacementTest, resize_and_center_sets_the_size_and_centres_for_the_requested_width) {
    // At scale 1.25 the monitor is 1536 logical pixels wide, so the left edge is 768 - 190 = 578.
    // Forgetting the scale would give 770.
    window().set_monitor(MonitorInfo{1920, 1080, 1.25});
    auto result = run(resize_and_center, "resize_and_center", {{"width", 380}, {"height", 440}});
    ASSERT_TRUE(result.has_value()) << result.error();
    EXPECT_EQ(*result, Json(nullptr));
    EXPECT_DOUBLE_EQ(window().size().width, 380.0);
    EXPECT_DOUBLE_EQ(window().size().height, 440.0);
    ASSERT_TRUE(window().position().has_value());
    EXPECT_DOUBLE_EQ(window().position()->x, 578.0);
    EXPECT_DOUBLE_EQ(window().position()->y, 0.0);
}

TEST_F(PlacementTest, position_window_centres_the_current_outer_size_after_a_drag) {
    window().set_monitor(MonitorInfo{2560, 1440, 1.5});
    // The off-centre start shows that both coordinates are replaced, the height of 300 included.
    window().set_position(sim::SimWindow::Position{17.0, 300.0});
    ASSERT_TRUE(run(position_window, "position_window").has_value());
    // 2560 / 1.5 × 0.5 − (450 × 1.5) / 1.5 × 0.5
    EXPECT_NEAR(window().position()->x, 2560.0 / 1.5 * 0.5 - 225.0, 1e-9);
    EXPECT_DOUBLE_EQ(window().position()->y, 0.0);
}

TEST_F(PlacementTest, startup_placement_uses_the_configured_width) {
    window().set_monitor(MonitorInfo{2560, 1440, 1.5});
    PlacementService(&window()).place_at_startup();
    ASSERT_TRUE(window().position().has_value());
    // 2560 / 1.5 * 0.5 is 853.33, less half of 450, which leaves 628.33.
    EXPECT_NEAR(window().position()->x, 628.333333, 1e-6);

    // Without a monitor start-up leaves the window where it is.
    window().set_position(std::nullopt);
    window().set_monitor(std::nullopt);
    PlacementService(&window()).place_at_startup();
    EXPECT_FALSE(window().position().has_value());
}

TEST_F(PlacementTest, refuses_sizes_that_are_not_positive_and_changes_nothing) {
    // Zero and negative values are tried on each side in turn, so a check that looked at only one
    // dimension would fail.
    for (auto [width, height] : std::vector<std::pair<double, double>>{{0, 100}, {100, 0}, {-1, 100}, {100, -0.5}}) {
        for (auto [handler, name] : std::vector<std::pair<CommandHandler, const char*>>{
                 {resize_and_center, "resize_and_center"}, {resize_window, "resize_window"}}) {
            SCOPED_TRACE(std::string(name) + " " + std::to_string(width) + "x" + std::to_string(height));
            auto result = run(handler, name, {{"width", width}, {"height", height}});
            ASSERT_FALSE(result.has_value());
            EXPECT_EQ(result.error(), "Invalid dimensions");
            // 450 is the width the simulated window starts with, and an empty position means that
            // it was never moved.
            EXPECT_DOUBLE_EQ(window().size().width, 450.0);
            EXPECT_FALSE(window().position().has_value());
        }
    }
}

TEST_F(PlacementTest, reports_each_failing_step_with_its_text) {
    // The expected texts show how an error is described: the message followed by the code as eight
    // hex digits, or the code alone when the message is empty.
    const PlatformError boom{5, "Access is denied."};
    struct Case {
        const char* name;
        CommandHandler handler;
        Json args;
        // Breaks one thing in the simulated world just before the handler runs.
        std::function<void(PlacementTest&)> arrange;
        std::string error;
    };
    // The position_window cases fail one step later each time, from the monitor query through the
    // size query to the move, so each text is tied to its own step.
    const std::vector<Case> cases = {
        {"position_window", position_window, Json::object(),
         [&](PlacementTest& t) { t.m_world->faults.fail("window.primary_monitor", boom); },
         "Failed to get monitor: Access is denied. (0x00000005)"},
        {"position_window", position_window, Json::object(),
         [](PlacementTest& t) { t.window().set_monitor(std::nullopt); }, "No primary monitor found"},
        {"position_window", position_window, Json::object(),
         [&](PlacementTest& t) { t.m_world->faults.fail("window.outer_size", boom); },
         "Failed to get window size: Access is denied. (0x00000005)"},
        {"position_window", position_window, Json::object(),
         [&](PlacementTest& t) { t.m_world->faults.fail("window.move_to", boom); },
         "Failed to position: Access is denied. (0x00000005)"},
        {"resize_and_center", resize_and_center, {{"width", 300}, {"height", 100}},
         [&](PlacementTest& t) { t.m_world->faults.fail("window.set_inner_size", boom); },
         "Failed to resize: Access is denied. (0x00000005)"},
        {"resize_and_center", resize_and_center, {{"width", 300}, {"height", 100}},
         [](PlacementTest& t) { t.m_world->faults.fail("window.move_to", PlatformError{0x80070005, ""}); },
         "Failed to center: 0x80070005"},
        {"resize_window", resize_window, {{"width", 300}, {"height", 100}},
         [&](PlacementTest& t) { t.m_world->faults.fail("window.set_inner_size", boom); },
         "Failed to resize: Access is denied. (0x00000005)"},
        {"set_click_through", set_click_through, {{"ignore", true}},
         [&](PlacementTest& t) { t.m_world->faults.fail("window.set_pointer_pass_through", boom); },
         "Failed to set click-through: Access is denied. (0x00000005)"},
        {"get_scale_factor", get_scale_factor, Json::object(),
         [&](PlacementTest& t) { t.m_world->faults.fail("window.primary_monitor", boom); },
         "Failed to get monitor: Access is denied. (0x00000005)"},
        {"get_scale_factor", get_scale_factor, Json::object(),
         [](PlacementTest& t) { t.window().set_monitor(std::nullopt); }, "No primary monitor"},
    };
    for (const auto& c : cases) {
        // Traced by the expected text because the command names repeat.
        SCOPED_TRACE(c.error);
        // The cases share one fixture. Without this reset a fault or a missing monitor from an
        // earlier case would stop a later one at the wrong step.
        m_world->faults.clear_all();
        window().set_monitor(MonitorInfo{1920, 1080, 1.0});
        c.arrange(*this);
        auto result = run(c.handler, c.name, c.args);
        ASSERT_FALSE(result.has_value());
        EXPECT_EQ(result.error(), c.error);
    }
}

// Two outcomes are kept apart: having no monitor is a quiet success, while a refused move is an
// error. The resize stands in both.
TEST_F(PlacementTest, resize_and_center_keeps_the_new_size_when_it_cannot_centre) {
    window().set_monitor(std::nullopt);
    auto quiet = run(resize_and_center, "resize_and_center", {{"width", 300}, {"height", 120}});
    ASSERT_TRUE(quiet.has_value()) << "no monitor: the size stays and the command succeeds";
    EXPECT_DOUBLE_EQ(window().size().width, 300.0);
    EXPECT_FALSE(window().position().has_value());

    // The monitor has to be back, or the command would return before it reached the failing move.
    window().set_monitor(MonitorInfo{1920, 1080, 1.0});
    m_world->faults.fail("window.move_to", PlatformError{1, "refused"});
    // The size differs from the 300 by 120 set above, so the checks below cannot pass on what the
    // first call left behind.
    auto failed = run(resize_and_center, "resize_and_center", {{"width", 320}, {"height", 140}});
    ASSERT_FALSE(failed.has_value());
    EXPECT_DOUBLE_EQ(window().size().width, 320.0);
    EXPECT_DOUBLE_EQ(window().size().height, 140.0);
}

TEST_F(PlacementTest, click_through_switches_both_ways_and_scale_is_reported) {
    window().set_monitor(MonitorInfo{2880, 1800, 2.0});
    ASSERT_TRUE(run(set_click_through, "set_click_through", {{"ignore", true}}).has_value());
    EXPECT_TRUE(window().pass_through());
    // Switching back off shows that the argument is passed through and not merely taken as a
    // request to switch on.
    ASSERT_TRUE(run(set_click_through, "set_click_through", {{"ignore", false}}).has_value());
    EXPECT_FALSE(window().pass_through());
    EXPECT_EQ(run(get_scale_factor, "get_scale_factor").value(), Json(2.0));
}

TEST(FullscreenRule, compares_the_size_with_ninety_percent_of_the_primary_monitor) {
    const MonitorInfo primary{1920, 1080, 1.0};
    // 90 % of this monitor is not a whole number, which brings out the truncation: 122940 / 100
    // gives 1229 and 69120 / 100 gives 691.
    const MonitorInfo odd{1366, 768, 1.0};
    struct Case {
        ForegroundWindow window;
        MonitorInfo monitor;
        bool expected;
        const char* why;
    };
    // For the 1920 by 1080 monitor the limits are 1728 and 972. Sizes exactly on them pass and one
    // pixel less on either side fails. The first four cases keep the full size and vary only the
    // caption or the shell flag.
    const std::vector<Case> cases = {
        {{false, 1920, 1080, WindowCaption::hidden}, primary, true, "borderless full screen"},
        {{false, 1920, 1080, WindowCaption::shown}, primary, false, "maximised with a title bar"},
        {{true, 1920, 1080, WindowCaption::hidden}, primary, false, "the desktop or a dock"},
        {{false, 1920, 1080, WindowCaption::unknown}, primary, false, "frame could not be read"},
        {{false, 1728, 972, WindowCaption::hidden}, primary, true, "exactly 90 % both ways"},
        {{false, 1727, 972, WindowCaption::hidden}, primary, false, "one pixel short in width"},
        {{false, 1728, 971, WindowCaption::hidden}, primary, false, "one pixel short in height"},
        {{false, 2560, 1440, WindowCaption::hidden}, primary, true, "larger secondary monitor"},
        {{false, 1229, 691, WindowCaption::hidden}, odd, true, "90 % truncates: 1229.4 and 691.2"},
        {{false, 1228, 691, WindowCaption::hidden}, odd, false, "below the truncated width"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(covers_monitor_without_caption(c.window, c.monitor), c.expected) << c.why;
    }
}

TEST_F(PlacementTest, is_foreground_fullscreen_answers_false_on_every_failure) {
    const ForegroundWindow video{false, 1920, 1080, WindowCaption::hidden};
    window().set_monitor(MonitorInfo{1920, 1080, 1.0});
    window().set_foreground(video);
    // The true answer comes first, so each false below can be put down to the one thing changed
    // since.
    EXPECT_EQ(run(is_foreground_fullscreen, "is_foreground_fullscreen").value(), Json(true));

    window().set_foreground(std::nullopt);
    EXPECT_EQ(run(is_foreground_fullscreen, "is_foreground_fullscreen").value(), Json(false)) << "no foreground";

    // The foreground window returns, leaving the failing query as the only reason for false.
    window().set_foreground(video);
    m_world->faults.fail("window.foreground_window", PlatformError{1, "x"});
    EXPECT_EQ(run(is_foreground_fullscreen, "is_foreground_fullscreen").value(), Json(false)) << "query fails";

    // Clearing the foreground fault lets the call get as far as the monitor query, which is the
    // one meant to fail here.
    m_world->faults.clear_all();
    m_world->faults.fail("window.primary_monitor", PlatformError{1, "x"});
    EXPECT_EQ(run(is_foreground_fullscreen, "is_foreground_fullscreen").value(), Json(false)) << "monitor fails";
}

}  // namespace
}  // namespace torvel
