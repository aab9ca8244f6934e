/*
 * Feeds scripted end times to a fresh WebProcessRestarts for each case and compares the whole list
 * of decisions, so a wrong answer midway shows up as well as a wrong last one.
 */
#include "core/web_process_restarts.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace torvel {
namespace {

using Decision = WebProcessRestarts::Decision;
using std::chrono::seconds;

TEST(WebProcessRestarts, reloads_until_the_page_process_ends_too_often_then_gives_up_for_good) {
    struct Case {
        const char* name;
        std::vector<int> ends_at;  // seconds since start
        std::vector<Decision> expected;
    };
    // A reload stops counting at exactly 60 seconds: with ends at 0, 30, 40 and 60, the one at 0
    // is dropped first and the fourth end still reloads. With 0, 1, 2 and 3 nothing has expired,
    // so the fourth gives up.
    const Case cases[] = {
        {"one end", {0}, {Decision::reload}},
        {"three in a minute", {0, 1, 2}, {Decision::reload, Decision::reload, Decision::reload}},
        {"a fourth within the minute", {0, 1, 2, 3}, {Decision::reload, Decision::reload, Decision::reload, Decision::give_up}},
        {"spread over hours", {0, 59, 118, 177, 236},
         {Decision::reload, Decision::reload, Decision::reload, Decision::reload, Decision::reload}},
        {"the first leaves the minute just in time", {0, 30, 40, 60},
         {Decision::reload, Decision::reload, Decision::reload, Decision::reload}},
        {"no way back after giving up", {0, 1, 2, 3, 3600},
         {Decision::reload, Decision::reload, Decision::reload, Decision::give_up, Decision::give_up}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WebProcessRestarts restarts;
        // A made-up start time keeps the result independent of the real clock.
        const auto start = WebProcessRestarts::Clock::time_point{} + std::chrono::hours(1);
        std::vector<Decision> decisions;
        for (int at : c.ends_at) decisions.push_back(restarts.on_process_ended(start + seconds(at)));
        EXPECT_EQ(decisions, c.expected);
    }
}

}  // namespace
}  // namespace torvel
