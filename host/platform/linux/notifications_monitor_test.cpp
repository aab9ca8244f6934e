// Watches real notifications: notify-send talks to the small notification
// server that tests/services/start-notifications.sh starts on a private
// session bus, and the monitor observes the traffic.

#include "platform/linux/notifications_monitor.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/command.hpp"
#include "core/event_sink.hpp"
#include "notifications/access_flag.hpp"
#include "notifications/notification_startup.hpp"
#include "notifications/notifications_commands.hpp"
#include "platform/linux/launcher_gio.hpp"
#include "platform/platform.hpp"
#include "platform/sim/sim_host_fixture.hpp"

namespace torvel::linux_platform {
namespace {

using RecordedEvents = testing::RecordingEvents;

// Polls every 50 ms until the condition holds or the limit passes, because bus traffic reaches the
// monitor some time after the call that caused it. The steady clock keeps a change of the wall
// clock from stretching or cutting the wait.
template <typename Condition>
bool eventually(Condition&& condition, std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One last try after the deadline, so a condition that came true during the final sleep still
    // counts, and a limit of zero still checks once.
    return condition();
}

// A file that cannot be opened reads as empty text, so a missing log shows up as a failed search
// in the caller.
std::string read_file(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The notify-send arguments are fixed text written here, never outside input.
void notify_send(const std::string& arguments) {
    // The text goes through a shell, so values with spaces need their own quotes. A failure here
    // returns from this helper only; the calling test goes on and fails at its next wait.
    ASSERT_EQ(std::system(("notify-send " + arguments).c_str()), 0) << arguments;
}

class DesktopNotifications : public ::testing::Test {
protected:
    void SetUp() override {
        const char* log = std::getenv("TORVEL_TEST_NOTIFY_LOG");
        if (!std::getenv("TORVEL_SERVICES") || !log) {
            GTEST_SKIP() << "needs the notification server of tests/services/start-notifications.sh";
        }
        server_log = log;
        // The access flag lives outside the fixture, so it is cleared here and again in TearDown;
        // otherwise a grant from one test would carry over into the next.
        set_notification_access(false);
        platform.notifications = make_linux_notification_port();
        platform.launcher = make_linux_launcher_port();
    }

    void TearDown() override { set_notification_access(false); }

    CommandResult run(CommandHandler handler, const char* name, Json args = Json::object()) {
        CommandArgs decoded(name, std::move(args));
        return handler(context, decoded);
    }

    std::filesystem::path server_log;
    Platform platform;
    RecordedEvents events;
    // Must stay below platform and events: members are initialised in declaration order and this
    // one is built from both.
    CommandContext context{platform, events, std::filesystem::temp_directory_path()};
};

TEST_F(DesktopNotifications, a_new_notification_arrives_as_an_event_and_is_taken_over) {
    std::ostringstream lines;
    start_notification_listener(platform, events, lines);
    ASSERT_EQ(lines.str(), "[TORVEL] Successfully subscribed to NotificationChanged\n");
    ASSERT_TRUE(notification_access_granted());

    // Taken before sending, in milliseconds like the record's timestamp. With a value of 5000 the
    // checks below accept 4000 up to 14999.
    const auto before = std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::system_clock::now().time_since_epoch())
                            .count();
    notify_send("--app-name=Mailer --hint=string:desktop-entry:org.example.Mailer 'New mail' 'From Ada'");

    // One notify-send leads to two events, the addition and then the change caused by the host
    // closing it, so waiting for the first alone would be too early.
    ASSERT_TRUE(eventually([&] { return events.events().size() >= 2; })) << events.events().size();
    const auto seen = events.events();
    EXPECT_EQ(seen[0].first, "notification-added");
    const Json& record = seen[0].second;
    EXPECT_EQ(record["app_name"], "Mailer");
    EXPECT_EQ(record["title"], "New mail");
    EXPECT_EQ(record["body"], "From Ada");
    EXPECT_EQ(record["aumid"], "org.example.Mailer");
    EXPECT_GE(record["timestamp"].get<std::int64_t>(), before - 1000);
    EXPECT_LT(record["timestamp"].get<std::int64_t>(), before + 10'000);
    // The host closed it on the server, which the monitor saw as a change.
    EXPECT_EQ(seen[1].first, "notification-changed");
    const std::string id = std::to_string(record["id"].get<std::uint32_t>());
    // The newline closes the search text, so id 1 is not found in "closed 12".
    EXPECT_NE(read_file(server_log).find("closed " + id + "\n"), std::string::npos) << read_file(server_log);
}

TEST_F(DesktopNotifications, lists_and_dismisses_current_notifications) {
    // The monitor knows a notification only from traffic it observed, so access is settled before
    // anything is sent.
    auto access = run(check_notification_access, "check_notification_access");
    ASSERT_TRUE(access) << access.error();
    ASSERT_EQ(*access, true);

    notify_send("'Build finished' 'All green'");
    Json listed;
    // An error or an empty list counts as "not yet". The entry is stored before its title is
    // compared, so on success listed holds the matching record.
    ASSERT_TRUE(eventually([&] {
        auto answer = run(get_notifications, "get_notifications");
        if (!answer || answer->empty()) return false;
        listed = (*answer)[0];
        return listed["title"] == "Build finished";
    }));
    EXPECT_EQ(listed["body"], "All green");
    EXPECT_EQ(listed["app_name"], "notify-send");
    // The aumid comes from the desktop-entry hint, which this call does not pass.
    EXPECT_TRUE(listed["aumid"].is_null());

    const auto id = listed["id"].get<std::uint32_t>();
    auto dismissed = run(dismiss_notification, "dismiss_notification", Json{{"id", id}});
    ASSERT_TRUE(dismissed) << dismissed.error();
    // Checked without waiting: the server must have logged the close by the time the command
    // returns. The list below is polled, since it changes only when the monitor sees the closing
    // signal.
    EXPECT_NE(read_file(server_log).find("closed " + std::to_string(id) + "\n"), std::string::npos);
    EXPECT_TRUE(eventually([&] {
        auto answer = run(get_notifications, "get_notifications");
        if (!answer) return false;
        for (const auto& entry : *answer) {
            if (entry["id"] == id) return false;
        }
        return true;
    }));
}

TEST_F(DesktopNotifications, opens_the_sending_application_by_its_desktop_entry) {
    const char* data_home = std::getenv("XDG_DATA_HOME");
    ASSERT_NE(data_home, nullptr);
    const std::filesystem::path marker = std::filesystem::path(data_home) / "torvel-launched";
    // A marker left by an earlier run would let the final check pass without any launch.
    std::filesystem::remove(marker);
    std::filesystem::create_directories(std::filesystem::path(data_home) / "applications");
    // The temporary stream closes at the end of the statement, so the entry is complete on disk
    // before the command looks for it.
    std::ofstream(std::filesystem::path(data_home) / "applications" / "org.example.TorvelProbe.desktop")
        << "[Desktop Entry]\nType=Application\nName=Torvel Probe\nExec=touch " << marker.string()
        << "\nNoDisplay=true\n";

    auto opened = run(activate_app_by_aumid, "activate_app_by_aumid", Json{{"aumid", "org.example.TorvelProbe"}});
    ASSERT_TRUE(opened) << opened.error();
    // The launched touch is a separate process and may finish after the command has returned.
    EXPECT_TRUE(eventually([&] { return std::filesystem::exists(marker); }));

    // The second id would lead through the parent folder to the probe entry that does exist, yet
    // it must be refused just like an unknown one.
    const struct {
        const char* aumid;
        const char* error;
    } refused[] = {
        {"org.example.Missing", "Failed to activate app (ShellExecute returned 2)"},
        {"../applications/org.example.TorvelProbe", "Failed to activate app (ShellExecute returned 2)"},
        {"", "AUMID is empty"},
    };
    for (const auto& c : refused) {
        auto answer = run(activate_app_by_aumid, "activate_app_by_aumid", Json{{"aumid", c.aumid}});
        ASSERT_FALSE(answer) << c.aumid;
        EXPECT_EQ(answer.error(), c.error);
    }
}

}  // namespace
}  // namespace torvel::linux_platform
