/*
 * Runs the start-up listener against a simulated host and checks what it leaves behind: the
 * diagnostic lines, the access flag, the number of subscribers and the events sent to the page.
 * The first two tests set up the simulated platform before the listener starts, because access and
 * subscription are settled within that call. The last two subscribe first and then feed changes
 * through the simulated notification source, so the change handler is reached by way of the
 * subscription.
 */
#include "notifications/notification_startup.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "notifications/access_flag.hpp"
#include "platform/sim/sim_host_fixture.hpp"
#include "platform/sim/sim_notifications.hpp"

namespace torvel {
namespace {

using testing::SimHost;
using testing::time_of;

// The one error in these tests that leads to another subscription attempt; any number of them can
// be queued in the simulated platform's script.
const PlatformError kNotFound{kElementNotFound, "Element not found."};

class NotificationStartup : public ::testing::Test {
protected:
    // The flag lives outside SimHost, so a granted value would otherwise carry over into the next
    // test of the same process.
    void TearDown() override { set_notification_access(false); }

    // Returns only after the last attempt, including the pauses between attempts, which is why the
    // timing test can measure it.
    std::string start() {
        std::ostringstream log;
        start_notification_listener(host.platform, host.events, log);
        return log.str();
    }

    SimHost host;
};

TEST_F(NotificationStartup, writes_the_outcome_of_access_and_subscription) {
    // `lines` is the whole log, so an extra line fails as well. `access` and `subscribers` are
    // separate because access is recorded before subscribing: a refused subscription leaves true
    // and 0.
    const struct {
        const char* what;
        std::function<void(SimHost&)> arrange;
        std::string lines;
        bool access;
        std::size_t subscribers;
    } cases[] = {
        {"allowed", [](SimHost&) {}, "[TORVEL] Successfully subscribed to NotificationChanged\n", true, 1},
        {"listener missing",
         [](SimHost& h) { h.world->faults.fail("notifications.listener", {0x80070005, "Access is denied."}); },
         "[TORVEL] Failed to get UserNotificationListener: Access is denied. (0x80070005)\n"
         "[TORVEL] Notifications will still work via polling fallback\n",
         false, 0},
        {"access request fails",
         [](SimHost& h) { h.world->faults.fail("notifications.request_access", {0x80004005, "Unspecified error"}); },
         "[TORVEL] Failed to check notification access: Failed to request notification access: Unspecified error "
         "(0x80004005)\n",
         false, 0},
        {"denied", [](SimHost& h) { h.world->notifications->set_access(NotificationAccessStatus::denied); },
         "[TORVEL] Notification access not granted: UserNotificationListenerAccessStatus(2)\n"
         "[TORVEL] Enable notification access in Windows Settings > Privacy > Notifications\n",
         false, 0},
        {"subscription refused",
         [](SimHost& h) {
             // The script holds a single failure. A second attempt would succeed, as the kNotFound
             // case shows, so 0 subscribers proves that this error is not retried.
             h.world->notifications->script_subscriptions({PlatformError{0x80004005, "Unspecified error"}});
         },
         "[TORVEL] Failed to subscribe to NotificationChanged: Unspecified error (0x80004005)\n"
         "[TORVEL] Notifications will still work via polling fallback\n",
         true, 0},
        {"subscribed on the second attempt",
         [](SimHost& h) { h.world->notifications->script_subscriptions({kNotFound}); },
         "[TORVEL] Subscribed to NotificationChanged after retry 2\n", true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left: the first one ends with the flag true, while the
        // next expects false.
        set_notification_access(false);
        SimHost fresh;
        c.arrange(fresh);
        std::ostringstream log;
        start_notification_listener(fresh.platform, fresh.events, log);
        EXPECT_EQ(log.str(), c.lines);
        EXPECT_EQ(notification_access_granted(), c.access);
        EXPECT_EQ(fresh.world->notifications->subscriber_count(), c.subscribers);
    }
}

TEST_F(NotificationStartup, gives_up_after_three_attempts_half_a_second_apart) {
    host.world->notifications->script_subscriptions({kNotFound, kNotFound, kNotFound});
    std::string lines;
    const auto took = time_of([&] { lines = start(); });
    EXPECT_EQ(lines, "[TORVEL] NotificationChanged not available on this system; using polling fallback\n");
    EXPECT_EQ(host.world->notifications->subscribe_attempts(), 3);
    EXPECT_EQ(host.world->notifications->subscriber_count(), 0u);
    // Three attempts have two pauses of 500 ms between them, about 1000 ms in total. The lower
    // bound allows for timer rounding, the upper one for a busy machine.
    EXPECT_GE(took.count(), 950);
    EXPECT_LT(took.count(), 2500);
}

TEST_F(NotificationStartup, takes_over_each_new_notification) {
    ASSERT_EQ(start(), "[TORVEL] Successfully subscribed to NotificationChanged\n");
    sim::SimNotification incoming;
    incoming.id = 41;
    incoming.app_name = "Mail";
    incoming.aumid = "org.example.Mail";
    incoming.texts = {"New message", "From Ada"};
    incoming.created_ms = 1'700'000'000'000;
    // The events are read right after this call without waiting, so the test relies on the change
    // being fully handled when add() returns.
    host.world->notifications->add(incoming);

    const auto events = host.events.events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].first, "notification-added");
    // Compared as text so that field order counts too. The first text becomes the title, the
    // second the body.
    EXPECT_EQ(events[0].second.dump(),
              R"({"id":41,"app_name":"Mail","title":"New message","body":"From Ada","timestamp":1700000000000,)"
              R"("aumid":"org.example.Mail"})");
    // Removing it from the platform is itself reported as a change.
    EXPECT_EQ(events[1].first, "notification-changed");
    EXPECT_TRUE(events[1].second.is_null());
    EXPECT_TRUE(host.world->notifications->notifications().empty());
    // Exactly one removal: the change reported for it does not set off another.
    EXPECT_EQ(host.world->notifications->removed_ids(), std::vector<std::uint32_t>{41});
}

TEST_F(NotificationStartup, other_changes_and_unreadable_additions_report_a_change) {
    ASSERT_EQ(start(), "[TORVEL] Successfully subscribed to NotificationChanged\n");
    sim::SimNotification silent;
    silent.id = 5;
    silent.texts = {""};  // no text: no record
    // Filling the list must not report a change itself, or the event count below would be off.
    host.world->notifications->set_notifications({silent});

    const std::optional<NotificationChange> changes[] = {
        std::nullopt,
        NotificationChange{NotificationChangeKind::removed, 5u},
        NotificationChange{NotificationChangeKind::added, 99u},  // not in the list
        NotificationChange{NotificationChangeKind::added, 5u},   // in the list, but yields no record
        NotificationChange{NotificationChangeKind::added, std::unexpected(PlatformError{1, "id"})},
    };
    for (const auto& change : changes) {
        host.world->notifications->report_change(change);
    }
    const auto events = host.events.events();
    ASSERT_EQ(events.size(), std::size(changes));
    for (const auto& [name, payload] : events) {
        EXPECT_EQ(name, "notification-changed");
        EXPECT_TRUE(payload.is_null());
    }
    // Entry 5 stays on the platform, because the page was not given its contents.
    EXPECT_TRUE(host.world->notifications->removed_ids().empty());
}

}  // namespace
}  // namespace torvel
