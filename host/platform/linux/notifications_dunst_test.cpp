// Runs against a real notification server: dunst, started by
// tests/services/notifications-dunst.sh on a private session bus of its own,
// with notify-send as the sending application.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <thread>

#include "core/command.hpp"
#include "core/event_sink.hpp"
#include "media/media_test_support.hpp"
#include "notifications/access_flag.hpp"
#include "notifications/notification_startup.hpp"
#include "notifications/notifications_commands.hpp"
#include "platform/linux/gdbus_calls.hpp"
#include "platform/linux/notifications_monitor.hpp"
#include "platform/linux/own_notifications.hpp"
#include "platform/platform.hpp"

namespace torvel::linux_platform {
namespace {

using namespace std::chrono_literals;

// The NotificationClosed signals of the server, gathered on a main context
// this test iterates itself.
class ClosedSignals {
public:
    // The context is made the thread's default before subscribing, because GDBus delivers a signal
    // to the context that was the default at that moment. pump() then receives it on the test's
    // thread.
    ClosedSignals() : m_context(g_main_context_new()) {
        g_main_context_push_thread_default(m_context);
        m_bus = *session_bus();
        // Subscribed on the shared session connection, the same one the test sends its Notify on,
        // since the server addresses the closing signal to the sender.
        m_subscription = g_dbus_connection_signal_subscribe(
            m_bus, nullptr, "org.freedesktop.Notifications", "NotificationClosed", "/org/freedesktop/Notifications",
            nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                gpointer data) {
                guint32 id = 0;
                guint32 reason = 0;
                g_variant_get(parameters, "(uu)", &id, &reason);
                // The object's own address is the callback data, so it must not move while the
                // subscription lasts. The callback runs inside pump() on the same thread, which is
                // why the list has no lock.
                static_cast<ClosedSignals*>(data)->m_ids.push_back(id);
            },
            this, nullptr);
    }
    ~ClosedSignals() {
        // Undone in the reverse order of the constructor. The connection is the shared one and is
        // not released here.
        g_dbus_connection_signal_unsubscribe(m_bus, m_subscription);
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }

    // Dispatches what arrived for a while.
    void pump(std::chrono::milliseconds duration) {
        const auto until = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < until) {
            // Dispatches everything already waiting without blocking, then sleeps briefly, so the
            // call lasts about as long as asked even when nothing arrives.
            while (g_main_context_iteration(m_context, FALSE)) {
            }
            std::this_thread::sleep_for(10ms);
        }
    }
    bool saw(std::uint32_t id) const { return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end(); }

private:
    GMainContext* m_context;
    GDBusConnection* m_bus = nullptr;
    guint m_subscription = 0;
    std::vector<std::uint32_t> m_ids;
};

// Tries every 50 ms and once more after the deadline, so a change during the last sleep is not
// missed.
template <typename Condition>
bool eventually(Condition&& condition, std::chrono::milliseconds limit = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(50ms);
    }
    return condition();
}

// The notify-send arguments are fixed text written here, never outside input.
void notify_send(const std::string& arguments) {
    // A failed send is reported with its arguments, where the caller would otherwise only see a
    // wait run out.
    ASSERT_EQ(std::system(("notify-send " + arguments).c_str()), 0) << arguments;
}

class DunstNotifications : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("TORVEL_TEST_DUNST")) {
            GTEST_SKIP() << "needs the dunst of tests/services/notifications-dunst.sh";
        }
        // The access flag outlives a single test, so it is cleared before and after each one.
        set_notification_access(false);
        // A new port for each test starts with an empty list, so notifications from an earlier
        // test do not appear in it.
        platform.notifications = make_linux_notification_port();
    }
    void TearDown() override { set_notification_access(false); }

    CommandResult run(CommandHandler handler, const char* name, Json args = Json::object()) {
        CommandArgs decoded(name, std::move(args));
        return handler(context, decoded);
    }

    Platform platform;
    torvel::testing::RecordingEvents events;
    CommandContext context{platform, events, std::filesystem::temp_directory_path()};
};

TEST_F(DunstNotifications, markup_the_server_accepts_is_recorded_as_the_text_it_shows) {
    // This has to come before the first notification: the port can only list what was sent after
    // its monitor was set up.
    auto access = run(check_notification_access, "check_notification_access");
    ASSERT_TRUE(access) << access.error();
    ASSERT_EQ(*access, true);

    // The single quotes keep the shell from acting on the ampersands and angle brackets.
    notify_send("-a Mail 'Tom & Jerry' '<b>Build</b> finished &amp; all green'");
    Json listed;
    ASSERT_TRUE(eventually([&] {
        auto answer = run(get_notifications, "get_notifications");
        // An error or an empty list only means that the notification has not been seen yet. Entry
        // 0 is the newest.
        if (!answer || answer->empty()) return false;
        listed = (*answer)[0];
        return listed["app_name"] == "Mail";
    }));
    // The title is plain text, so its bare ampersand stays as it is. In the body the tags are
    // dropped and the entity becomes a character.
    EXPECT_EQ(listed["title"], "Tom & Jerry");
    EXPECT_EQ(listed["body"], "Build finished & all green");
}

TEST_F(DunstNotifications, a_notification_torvel_sent_itself_is_neither_mirrored_nor_closed) {
    // Listens before anything is sent, so a closing that follows at once is not missed.
    ClosedSignals closed;
    std::ostringstream lines;
    // Reports its progress to the stream, which is printed if access was not granted.
    start_notification_listener(platform, events, lines);
    ASSERT_TRUE(notification_access_granted()) << lines.str();

    // What the timer sends when a session completes, with the hints every
    // notification of TORVEL carries, on TORVEL's own connection.
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    add_own_notification_hints(&hints);
    GError* raw = nullptr;
    // Sent on the session connection whose unique name the monitor records as its own. The 0
    // replaces no earlier notification, and -1 leaves the display time to the server.
    VariantPtr reply(g_dbus_connection_call_sync(
        *session_bus(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
        "org.freedesktop.Notifications", "Notify",
        g_variant_new("(susssasa{sv}i)", "TORVEL", 0u, "", "Focus session complete", "Time for a break", &actions,
                      &hints, -1),
        G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &raw));
    ErrorPtr error(raw);
    ASSERT_TRUE(reply) << (error ? error->message : "");
    guint32 own_id = 0;
    g_variant_get(reply.get(), "(u)", &own_id);

    // Another application's notification, sent after ours, is taken over as usual.
    notify_send("-a Chat 'Ada' 'Lunch?'");
    // This notification went out after TORVEL's own, so once its event is here the monitor has
    // also had its chance at the first one.
    ASSERT_TRUE(eventually([&] {
        for (const auto& [name, payload] : events.events()) {
            if (name == "notification-added" && payload["title"] == "Ada") return true;
        }
        return false;
    }));
    std::uint32_t chat_id = 0;
    for (const auto& [name, payload] : events.events()) {
        // Payloads that are not objects or have no title count as an empty string, so any kind of
        // event can be checked here.
        EXPECT_NE(payload.is_object() ? payload.value("title", "") : "", "Focus session complete");
        if (name == "notification-added") chat_id = payload["id"].get<std::uint32_t>();
    }
    // The server tells only a notification's sender that it closed, so the
    // other application's closing is seen in the list, ours in the signals.
    closed.pump(1500ms);
    EXPECT_FALSE(closed.saw(own_id)) << "TORVEL closed its own notification";
    auto listed = run(get_notifications, "get_notifications");
    ASSERT_TRUE(listed) << listed.error();
    for (const auto& entry : *listed) {
        EXPECT_NE(entry["id"], own_id);
        EXPECT_NE(entry["id"], chat_id) << "the other application's notification was taken over";
    }

    // It stays on screen until TORVEL closes it itself.
    g_dbus_connection_call_sync(*session_bus(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
                                "org.freedesktop.Notifications", "CloseNotification", g_variant_new("(u)", own_id),
                                nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
    closed.pump(500ms);
    // Also shows that closed does notice a closing of this id, without which the earlier check
    // that it saw none would prove little.
    EXPECT_TRUE(closed.saw(own_id));
}

}  // namespace
}  // namespace torvel::linux_platform
