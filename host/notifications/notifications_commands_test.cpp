/*
 * Runs the notification commands on a simulated host and compares their JSON answers, their error
 * texts and their effects on the simulated notification list and launcher. Each test arranges the
 * platform, runs a command and then inspects the result. Listing depends on an access flag outside
 * the host object, so the fixture sets it before each test and clears it afterwards. Faults stay
 * in force until they are cleared, unless set for one use, so tests that inject several must clean
 * up between them.
 */
#include "notifications/notifications_commands.hpp"

#include <gtest/gtest.h>

#include "notifications/access_flag.hpp"
#include "notifications/notification_records.hpp"
#include "platform/sim/sim_host_fixture.hpp"
#include "platform/sim/sim_launcher.hpp"
#include "platform/sim/sim_notifications.hpp"

namespace torvel {
namespace {

using sim::SimNotification;
using sim::SimOperationMode;
using testing::SimHost;

// The app name and aumid match the JSON expected below, so a test changes only the fields it is
// about. Without `created_ms` the notification has no creation time, and the listing then derives
// a timestamp from its position.
SimNotification toast(std::uint32_t id, std::vector<std::optional<std::string>> texts,
                      std::optional<std::int64_t> created_ms = std::nullopt) {
    SimNotification n;
    n.id = id;
    n.app_name = "Chat";
    n.aumid = "org.example.Chat";
    n.texts = std::move(texts);
    n.created_ms = created_ms;
    return n;
}

class NotificationCommands : public ::testing::Test {
protected:
    // Most tests list without running the access check first, and with the flag false they would
    // get an empty array.
    void SetUp() override { set_notification_access(true); }
    void TearDown() override { set_notification_access(false); }

    CommandResult list() { return host.run(get_notifications, "get_notifications"); }

    SimHost host;
};

TEST_F(NotificationCommands, converts_platform_notifications) {
    const std::int64_t now = current_time_ms();
    // A past time is usable and comes through unchanged, so the expected JSON can contain it
    // exactly.
    const std::int64_t an_hour_ago = now - 3'600'000;
    SimNotification nameless = toast(7, {"Only title"}, an_hour_ago);
    // An empty name is answered as "Windows App" and an empty aumid as null.
    nameless.app_name = "";
    nameless.aumid = "";
    SimNotification unreadable = toast(8, {"Title"}, an_hour_ago);
    // Without a readable id the record gets its zero-based list position. This entry is sixth, so
    // it is answered with id 5; entry 4 counts towards the position although it yields no record
    // itself.
    unreadable.id.reset();
    unreadable.app_info_readable = false;
    // The first text that is not empty becomes the title and the rest the body, joined by line
    // breaks. Entry 2 starts with an empty text, so "Hello" is its title and "World" its body.
    // Entry 3 skips the missing text between "one" and "two". Entry 4 has no usable text and is
    // left out.
    host.world->notifications->set_notifications({
        toast(1, {"Only title"}, an_hour_ago),
        toast(2, {"", "Hello", "World"}, an_hour_ago),
        toast(3, {"Title", "one", std::nullopt, "two", "three"}, an_hour_ago),
        toast(4, {"", std::nullopt, ""}, an_hour_ago),
        nameless,
        unreadable,
    });
    auto answer = list();
    ASSERT_TRUE(answer) << answer.error();
    const std::string hour = std::to_string(an_hour_ago);
    // In the raw string, \n is a backslash and a letter; the JSON parser turns it into the line
    // break.
    const Json expected = Json::parse(R"([
      {"id":1,"app_name":"Chat","title":"Only title","body":"","timestamp":)" + hour + R"(,"aumid":"org.example.Chat"},
      {"id":2,"app_name":"Chat","title":"Hello","body":"World","timestamp":)" + hour + R"(,"aumid":"org.example.Chat"},
      {"id":3,"app_name":"Chat","title":"Title","body":"one\ntwo\nthree","timestamp":)" + hour + R"(,"aumid":"org.example.Chat"},
      {"id":7,"app_name":"Windows App","title":"Only title","body":"","timestamp":)" + hour + R"(,"aumid":null},
      {"id":5,"app_name":"Windows App","title":"Title","body":"","timestamp":)" + hour + R"(,"aumid":null}
    ])");
    EXPECT_EQ(*answer, expected);
    // Field order is part of the wire format.
    EXPECT_TRUE((*answer)[0].dump().starts_with(R"({"id":1,"app_name":"Chat","title":"Only title","body":"",)"));
}

TEST_F(NotificationCommands, replaces_unusable_creation_times_by_list_position) {
    const std::int64_t now = current_time_ms();
    // 86'400'000 ms is one day. The extra minute keeps the first entry beyond that limit although
    // the command reads the clock a little later than the test does.
    host.world->notifications->set_notifications({
        toast(1, {"a"}, now + 86'400'000 + 60'000),  // more than a day ahead
        toast(2, {"b"}),                             // no creation time
        toast(3, {"c"}),
        toast(4, {"d"}, now + 3'600'000),  // ahead, but within a day: kept
    });
    auto answer = list();
    ASSERT_TRUE(answer) << answer.error();
    ASSERT_EQ(answer->size(), 4u);
    // A replaced time is the current time minus one minute per list position, so positions 0, 1
    // and 2 give 0, 60'000 and 120'000 ms. This keeps the entries in order, newest first.
    const std::int64_t expected_offsets[] = {0, 60'000, 120'000};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto stamp = (*answer)[i]["timestamp"].get<std::int64_t>();
        // The command takes its own clock reading, so the stamps can differ slightly from `now`.
        // The 2000 ms tolerance is far below the one-minute step, so a wrong position still fails.
        EXPECT_NEAR(static_cast<double>(stamp), static_cast<double>(now - expected_offsets[i]), 2000.0) << i;
    }
    EXPECT_EQ((*answer)[3]["timestamp"].get<std::int64_t>(), now + 3'600'000);
}

TEST_F(NotificationCommands, examines_only_the_first_ten_entries) {
    std::vector<SimNotification> fifteen;
    for (std::uint32_t id = 1; id <= 15; ++id) {
        // A creation time this far in the past does not keep an entry out of the list.
        fifteen.push_back(toast(id, {id == 4 ? "" : "text"}, 1'000'000));
    }
    host.world->notifications->set_notifications(fifteen);
    auto answer = list();
    ASSERT_TRUE(answer) << answer.error();
    std::vector<std::uint32_t> ids;
    for (const auto& record : *answer) ids.push_back(record["id"].get<std::uint32_t>());
    // The fourth has no text; the eleventh is never looked at to make up for it.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{1, 2, 3, 5, 6, 7, 8, 9, 10}));
}

TEST_F(NotificationCommands, lists_nothing_until_access_was_granted) {
    host.world->notifications->set_notifications({toast(1, {"hi"})});
    set_notification_access(false);
    // Any platform call would fail here: the empty answer shows none is made.
    host.world->faults.fail("notifications.listener", {1, "should not be asked"});
    auto answer = list();
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_EQ(*answer, Json::array());

    // The access check goes through the listener too, so the fault has to go before it can
    // succeed.
    host.world->faults.clear_all();
    host.world->notifications->set_access(NotificationAccessStatus::allowed);
    // Running the check is what opens the listing: it stores the platform's answer in the flag,
    // and the next list() returns the entry that was there from the start.
    auto access = host.run(check_notification_access, "check_notification_access");
    ASSERT_TRUE(access) << access.error();
    EXPECT_EQ(*access, true);
    EXPECT_EQ(list()->size(), 1u);

    // Access can also be withdrawn later. The check then answers false without an error and clears
    // the flag again.
    host.world->notifications->set_access(NotificationAccessStatus::denied);
    EXPECT_EQ(*host.run(check_notification_access, "check_notification_access"), false);
    EXPECT_FALSE(notification_access_granted());
}

TEST_F(NotificationCommands, names_the_failing_step) {
    host.world->notifications->set_notifications({toast(1, {"hi"})});
    const std::string e = " nope (0x00000009)";
    // The texts name the failing step and not the command, so different commands share some of
    // them. Activation appears with an access request step because it asks the platform for access
    // itself.
    const struct {
        const char* step;
        CommandHandler handler;
        const char* name;
        std::string text;
    } cases[] = {
        {"notifications.listener", check_notification_access, "check_notification_access",
         "Failed to get notification listener:" + e},
        {"notifications.request_access", check_notification_access, "check_notification_access",
         "Failed to request notification access:" + e},
        {"notifications.request_access.status", check_notification_access, "check_notification_access",
         "Failed to get status:" + e},
        {"notifications.request_access.results", activate_notification, "activate_notification",
         "Failed to get results:" + e},
        {"notifications.listener", get_notifications, "get_notifications", "Failed to get notification listener:" + e},
        {"notifications.get_notifications", get_notifications, "get_notifications", "Failed to get notifications:" + e},
        {"notifications.get_notifications.results", get_notifications, "get_notifications",
         "Failed to get results:" + e},
        {"notifications.remove", dismiss_notification, "dismiss_notification", "Failed to dismiss notification:" + e},
        {"notifications.listener", dismiss_notification, "dismiss_notification",
         "Failed to get notification listener:" + e},
        {"notifications.get_notifications", activate_notification, "activate_notification",
         "Failed to get notifications:" + e},
    };
    for (const auto& c : cases) {
        // Only one fault may be active at a time. A listener fault left from the first case would
        // end the second before it reached its own step.
        host.world->faults.clear_all();
        host.world->faults.fail(c.step, {9, "nope"});
        // All handlers get the same arguments; those that take none ignore the id.
        auto answer = host.run(c.handler, c.name, Json{{"id", 1}});
        ASSERT_FALSE(answer) << c.step;
        EXPECT_EQ(answer.error(), c.text) << c.step;
    }
}

// An operation that does not finish ends in a timeout text, so it cannot hold a worker forever.
// One that finishes with an error has a text of its own.
TEST_F(NotificationCommands, waits_are_bounded) {
    const struct {
        const char* step;
        SimOperationMode mode;
        CommandHandler handler;
        const char* name;
        const char* text;
    } cases[] = {
        {"notifications.request_access", SimOperationMode::stuck, check_notification_access,
         "check_notification_access", "Timeout waiting for notification access"},
        {"notifications.get_notifications", SimOperationMode::stuck, get_notifications, "get_notifications",
         "Timeout waiting for notifications"},
        {"notifications.get_notifications", SimOperationMode::error, get_notifications, "get_notifications",
         "Async operation failed"},
    };
    for (const auto& c : cases) {
        host.world->notifications->set_operation_mode(c.step, c.mode);
        auto answer = host.run(c.handler, c.name);
        // Reset before the assertions, since a failed ASSERT leaves the test at once. The mode is
        // kept per step, so a later case for another step would not replace it.
        host.world->notifications->set_operation_mode(c.step, SimOperationMode::complete);
        ASSERT_FALSE(answer) << c.step;
        EXPECT_EQ(answer.error(), c.text) << c.step;
    }
}

TEST_F(NotificationCommands, an_unreadable_list_size_lists_nothing) {
    host.world->notifications->set_notifications({toast(1, {"hi"}), toast(2, {"there"})});
    // A size that cannot be read counts as an empty list, not as an error.
    host.world->faults.fail("notifications.size", {1, "x"});
    EXPECT_EQ(*list(), Json::array());
    host.world->faults.clear_all();
    // The fault is used up by the first entry read. That entry is skipped and the second is still
    // listed, so one bad entry does not cost the others.
    host.world->faults.fail("notifications.entry", {1, "x"}, /*once=*/true);
    auto answer = list();
    ASSERT_EQ(answer->size(), 1u);
    EXPECT_EQ((*answer)[0]["id"], 2);
}

TEST_F(NotificationCommands, dismisses_by_id) {
    host.world->notifications->set_notifications({toast(1, {"a"}), toast(2, {"b"})});
    auto answer = host.run(dismiss_notification, "dismiss_notification", Json{{"id", 1}});
    ASSERT_TRUE(answer) << answer.error();
    EXPECT_TRUE(answer->is_null());
    ASSERT_EQ(host.world->notifications->notifications().size(), 1u);
    EXPECT_EQ(host.world->notifications->notifications()[0].id, 2u);

    // A negative number does not fit the unsigned id, so the command fails while reading its
    // arguments and nothing is dismissed.
    auto bad = host.run(dismiss_notification, "dismiss_notification", Json{{"id", -3}});
    ASSERT_FALSE(bad);
    // Only the start is compared, as the rest is the parser's own wording.
    EXPECT_TRUE(bad.error().starts_with("invalid args `id` for command `dismiss_notification`: ")) << bad.error();
}

TEST_F(NotificationCommands, activates_the_application_of_a_notification) {
    // Three ways to lack an application id, each with its own error text: it is read but empty, it
    // cannot be read, or the application info around it cannot be read.
    SimNotification no_id_app = toast(5, {"x"});
    no_id_app.aumid = "";
    SimNotification unreadable_app = toast(6, {"x"});
    unreadable_app.aumid.reset();
    SimNotification no_app_info = toast(8, {"x"});
    no_app_info.app_info_readable = false;
    host.world->notifications->set_notifications(
        {toast(1, {"x"}), no_id_app, unreadable_app, no_app_info, toast(9, {"x"})});
    host.world->launcher->set_apps({"org.example.Chat"});

    const struct {
        std::uint32_t id;
        std::optional<std::string> error;
    } cases[] = {
        {1, std::nullopt},
        {5, "AppUserModelId is empty"},
        {6, "AppUserModelId not available: The value cannot be read (0x80004005)"},
        {8, "Failed to get app info: The value cannot be read (0x80004005)"},
        {77, "Notification 77 not found"},
    };
    for (const auto& c : cases) {
        auto answer = host.run(activate_notification, "activate_notification", Json{{"id", c.id}});
        if (c.error) {
            ASSERT_FALSE(answer) << c.id;
            EXPECT_EQ(answer.error(), *c.error);
        } else {
            ASSERT_TRUE(answer) << answer.error();
            EXPECT_TRUE(answer->is_null());
        }
    }
    // A single launch, from case 1: the failing cases end before they reach the launcher.
    EXPECT_EQ(host.world->launcher->opened(), std::vector<std::string>{"app:org.example.Chat"});
    // The notification itself stays.
    EXPECT_EQ(host.world->notifications->notifications().size(), 5u);

    // The flag is still true from SetUp, so this refusal shows that activation goes by the
    // platform's current answer and not by the flag.
    host.world->notifications->set_access(NotificationAccessStatus::denied);
    EXPECT_EQ(host.run(activate_notification, "activate_notification", Json{{"id", 1}}).error(),
              "Notification access not granted");
}

TEST_F(NotificationCommands, launches_by_application_id_with_a_second_attempt) {
    // The first list holds apps that open directly, the second those that open only through the
    // shell. "shell.app" therefore fails the first attempt and succeeds on the second, while
    // "unknown.app" fails both.
    host.world->launcher->set_apps({"direct.app"}, {"shell.app"});
    const struct {
        const char* aumid;
        std::optional<std::string> error;
    } cases[] = {
        {"", "AUMID is empty"},
        {"direct.app", std::nullopt},
        {"shell.app", std::nullopt},
        {"unknown.app", "Failed to activate app (ShellExecute returned 2)"},
    };
    for (const auto& c : cases) {
        auto answer = host.run(activate_app_by_aumid, "activate_app_by_aumid", Json{{"aumid", c.aumid}});
        if (c.error) {
            ASSERT_FALSE(answer) << c.aumid;
            EXPECT_EQ(answer.error(), *c.error);
        } else {
            ASSERT_TRUE(answer) << c.aumid << ": " << answer.error();
        }
    }
    // "direct.app" appears once, so a successful first attempt is not followed by a second. The
    // empty and unknown ids leave no entry.
    EXPECT_EQ(host.world->launcher->opened(), (std::vector<std::string>{"app:direct.app", "shell:shell.app"}));

    // The code in the text is the second attempt's; a refused foreground grant changes nothing.
    host.world->faults.fail("launcher.open_app_through_shell", {31, ""});
    host.world->faults.fail("launcher.allow_set_foreground", {5, "denied"});
    // Without the fault the same id gave 2 above; now the shell attempt's 31 is reported.
    EXPECT_EQ(host.run(activate_app_by_aumid, "activate_app_by_aumid", Json{{"aumid", "unknown.app"}}).error(),
              "Failed to activate app (ShellExecute returned 31)");
    // Both faults are still active. The direct attempt succeeds, so the shell fault is not
    // reached, and the refused grant does not stop the launch.
    EXPECT_TRUE(host.run(activate_app_by_aumid, "activate_app_by_aumid", Json{{"aumid", "direct.app"}}));
}

}  // namespace
}  // namespace torvel
