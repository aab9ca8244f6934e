/*
 * Follows the desktop's notifications by watching the session bus and keeps a list of those still
 * open. A separate monitor connection copies the traffic to a filter, which pairs each Notify call
 * with its reply to learn the id, updates the list and queues a change. A dispatcher thread takes
 * the changes off the queue and calls the subscribed handlers without holding the lock. Listing
 * and closing run on the caller's thread, and calls to the server use the ordinary session
 * connection, since a monitor cannot send. Nothing is recorded until request_access() has set the
 * monitor up.
 */
#include "platform/linux/notifications_monitor.hpp"

#include <gio/gio.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/linux/gdbus_calls.hpp"
#include "platform/linux/own_notifications.hpp"

namespace torvel::linux_platform {

namespace {

constexpr const char* kServerName = "org.freedesktop.Notifications";
constexpr const char* kServerPath = "/org/freedesktop/Notifications";
constexpr const char* kServerInterface = "org.freedesktop.Notifications";
// The timeouts are in milliseconds and bound how long a caller blocks when the bus or the server
// does not answer.
constexpr int kMonitorSetupTimeoutMs = 1000;
constexpr int kCloseTimeoutMs = 1000;
constexpr int kCapabilitiesTimeoutMs = 1000;
// A Notify call whose reply was not seen within this time is forgotten.
constexpr std::chrono::seconds kUnansweredLifetime{60};

// Wall-clock time, because it is reported as the creation time. The age of an unanswered call is
// measured with the steady clock, which a change of the system time does not disturb.
std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The id is 0 until the server's reply supplies it. The markup flag is set only on the copies that
// get_notifications() hands out, not on the entries kept in the state.
struct ObservedNotification {
    std::uint32_t id = 0;
    std::string app_name;
    std::string summary;
    std::string body;
    std::string desktop_entry;
    std::int64_t created_ms = 0;
    bool markup = false;
};

// A Notify call seen on the bus whose id is not known yet, because the server chooses it and names
// it only in the reply.
struct UnansweredNotify {
    std::uint32_t replaces_id = 0;
    ObservedNotification notification;
    std::chrono::steady_clock::time_point seen;
};

// Everything the monitor connection's filter touches. It runs on GDBus's
// own thread, so it only records and queues; handlers run on the
// dispatcher thread.
struct MonitorState {
    // Guards the members below. The filter, the dispatcher and the callers' threads all use them.
    std::mutex mutex;
    std::condition_variable wake;
    std::vector<ObservedNotification> current;  // newest first
    // Keyed by the caller's unique name and the serial of its message. Serials are only unique
    // within one connection, so two applications can both use 7.
    std::map<std::pair<std::string, std::uint32_t>, UnansweredNotify> unanswered;
    std::vector<NotificationChangeHandler> handlers;
    // An empty optional stands for a change of server, after which the whole list is out of date
    // and not just one id.
    std::deque<std::optional<NotificationChange>> changes;
    bool stopping = false;
    // This process's own connection to the bus, whose notifications are not ours to watch.
    std::string own_bus_name;
    // Whether the current server reads bodies as markup; asked once per server.
    std::optional<bool> body_markup;

    // The caller has to hold the mutex. One notification is enough because a single dispatcher
    // thread waits.
    void report(std::optional<NotificationChange> change) {
        changes.push_back(std::move(change));
        wake.notify_one();
    }

    void on_notify(GDBusMessage* message) {
        GVariant* body = g_dbus_message_get_body(message);
        // The reads below rely on this exact signature, so a call of any other shape is ignored.
        if (!body || !g_variant_is_of_type(body, G_VARIANT_TYPE("(susssasa{sv}i)"))) return;
        const gchar* app_name = nullptr;
        guint32 replaces_id = 0;
        const gchar* summary = nullptr;
        const gchar* text = nullptr;
        // The "&s" strings point into the message, which the filter releases after handling, so
        // they are copied into the record below. The icon, the actions and the display time are
        // not needed.
        g_variant_get_child(body, 0, "&s", &app_name);
        g_variant_get_child(body, 1, "u", &replaces_id);
        g_variant_get_child(body, 3, "&s", &summary);
        g_variant_get_child(body, 4, "&s", &text);
        VariantPtr hints(g_variant_get_child_value(body, 6));
        const char* sender = g_dbus_message_get_sender(message);
        // TORVEL's own notifications (the timer's) are shown and closed by
        // TORVEL alone: taking them over would close them at once.
        if (is_own_notification(hints.get(), sender, own_bus_name_copy())) return;

        UnansweredNotify call;
        call.replaces_id = replaces_id;
        call.notification.app_name = app_name ? app_name : "";
        call.notification.summary = summary ? summary : "";
        call.notification.body = text ? text : "";
        // The desktop-entry hint names the sending application's desktop
        // entry, which is how it is started again.
        call.notification.desktop_entry = dict_string(hints.get(), "desktop-entry").value_or("");
        call.notification.created_ms = now_ms();
        call.seen = std::chrono::steady_clock::now();

        // Taken only now, because own_bus_name_copy() above locks the same mutex and std::mutex
        // cannot be locked twice by one thread.
        std::lock_guard lock(mutex);
        // Old entries are cleared out only when another call arrives, so no timer is needed. One
        // 61 seconds old goes, one of exactly 60 seconds stays.
        std::erase_if(unanswered, [&](const auto& entry) { return call.seen - entry.second.seen > kUnansweredLifetime; });
        unanswered[{sender ? sender : "", g_dbus_message_get_serial(message)}] = std::move(call);
    }

    // A reply carries its caller as destination and the call's serial as reply serial. A call from
    // :1.42 with serial 7 is therefore stored and found again under {":1.42", 7}.
    void on_reply(GDBusMessage* message) {
        const char* destination = g_dbus_message_get_destination(message);
        const std::pair<std::string, std::uint32_t> key{destination ? destination : "",
                                                        g_dbus_message_get_reply_serial(message)};
        std::lock_guard lock(mutex);
        auto found = unanswered.find(key);
        // The match rules let through every reply of the server, including those to other methods
        // and to TORVEL's own notifications. Those have no stored call and end here.
        if (found == unanswered.end()) return;
        UnansweredNotify call = std::move(found->second);
        unanswered.erase(found);
        GVariant* body = g_dbus_message_get_body(message);
        // With an error or an odd reply there is no id to record. The stored call is already gone
        // by now, so it does not linger.
        if (g_dbus_message_get_message_type(message) != G_DBUS_MESSAGE_TYPE_METHOD_RETURN || !body ||
            !g_variant_is_of_type(body, G_VARIANT_TYPE("(u)"))) {
            return;
        }
        g_variant_get(body, "(u)", &call.notification.id);
        const std::uint32_t id = call.notification.id;
        for (auto& known : current) {
            if (known.id == id) {
                // A replacement keeps its place and its creation time.
                call.notification.created_ms = known.created_ms;
                known = std::move(call.notification);
                report(NotificationChange{NotificationChangeKind::removed, id});
                return;
            }
        }
        // Inserting at the front keeps the list newest first.
        current.insert(current.begin(), std::move(call.notification));
        report(NotificationChange{NotificationChangeKind::added, id});
    }

    void on_closed(GDBusMessage* message) {
        GVariant* body = g_dbus_message_get_body(message);
        if (!body || !g_variant_is_of_type(body, G_VARIANT_TYPE("(uu)"))) return;
        guint32 id = 0;
        guint32 reason = 0;
        g_variant_get(body, "(uu)", &id, &reason);
        std::lock_guard lock(mutex);
        // The id may be unknown, for example when the notification was shown before the monitor
        // started. Nothing is erased then, but the change is still reported.
        std::erase_if(current, [id](const ObservedNotification& n) { return n.id == id; });
        report(NotificationChange{NotificationChangeKind::removed, id});
    }

    // The server went away or was replaced: what it showed is gone.
    void on_server_changed() {
        std::lock_guard lock(mutex);
        current.clear();
        unanswered.clear();
        body_markup.reset();
        report(std::nullopt);
    }

    // Locks for itself, so it must not be called with the mutex held. It returns a copy, so the
    // name can be used after the lock is released.
    std::string own_bus_name_copy() {
        std::lock_guard lock(mutex);
        return own_bus_name;
    }

    // Runs on GDBus's thread for each message the filter consumes. The mutex is not held here; the
    // handlers it calls take it themselves.
    void handle(GDBusMessage* message) {
        const auto type = g_dbus_message_get_message_type(message);
        const char* member = g_dbus_message_get_member(message);
        const char* interface_name = g_dbus_message_get_interface(message);
        if (type == G_DBUS_MESSAGE_TYPE_METHOD_CALL) {
            if (g_strcmp0(interface_name, kServerInterface) == 0 && g_strcmp0(member, "Notify") == 0) on_notify(message);
        } else if (type == G_DBUS_MESSAGE_TYPE_METHOD_RETURN || type == G_DBUS_MESSAGE_TYPE_ERROR) {
            on_reply(message);
        } else if (type == G_DBUS_MESSAGE_TYPE_SIGNAL) {
            if (g_strcmp0(interface_name, kServerInterface) == 0 && g_strcmp0(member, "NotificationClosed") == 0) {
                on_closed(message);
            } else if (g_strcmp0(member, "NameOwnerChanged") == 0) {
                // Only the member name is compared, as the match rule already limits this signal
                // to the notification server's name.
                on_server_changed();
            }
        }
    }
};

// A monitor connection never sends: every copied message is consumed here,
// because one left to GDBus would be answered and the answer would close
// the connection. Only the replies to our own calls on it pass.
GDBusMessage* monitor_filter(GDBusConnection*, GDBusMessage* message, gboolean incoming, gpointer data) {
    // Outgoing messages pass untouched, or the connection's own calls, BecomeMonitor among them,
    // would never leave.
    if (!incoming) return message;
    const auto type = g_dbus_message_get_message_type(message);
    if ((type == G_DBUS_MESSAGE_TYPE_METHOD_RETURN || type == G_DBUS_MESSAGE_TYPE_ERROR) &&
        g_strcmp0(g_dbus_message_get_sender(message), "org.freedesktop.DBus") == 0) {
        return message;
    }
    (*static_cast<std::shared_ptr<MonitorState>*>(data))->handle(message);
    // Returning null makes the filter the owner of the message, so it is released here, after
    // handle() has copied what it needs.
    g_object_unref(message);
    return nullptr;
}

// A snapshot of one entry. It does not change when the notification is replaced or closed later.
class ObservedUserNotification final : public UserNotification {
public:
    explicit ObservedUserNotification(ObservedNotification data) : m_data(std::move(data)) {}
    PlatformResult<std::uint32_t> id() override { return m_data.id; }
    PlatformResult<NotificationAppInfo> app_info() override {
        return NotificationAppInfo{m_data.app_name, m_data.desktop_entry};
    }
    PlatformResult<std::vector<std::optional<std::string>>> text_elements() override {
        return std::vector<std::optional<std::string>>{m_data.summary, m_data.body};
    }
    PlatformResult<std::int64_t> creation_time() override {
        // The port counts in units of 100 nanoseconds from 1601, and a millisecond holds 10,000 of
        // them: 1,000 ms after 1970 is 10,000,000 units past the constant.
        return m_data.created_ms * 10000 + kTicksFrom1601To1970;
    }
    NotificationTextFormat text_format() override {
        return m_data.markup ? NotificationTextFormat::markup : NotificationTextFormat::plain;
    }

private:
    ObservedNotification m_data;
};

// Owns its copy of the entries, so walking it needs no lock and its size stays fixed while the
// monitor goes on recording.
class ObservedList final : public UserNotificationList {
public:
    explicit ObservedList(std::vector<ObservedNotification> entries) : m_entries(std::move(entries)) {}
    PlatformResult<std::size_t> size() override { return m_entries.size(); }
    PlatformResult<std::shared_ptr<UserNotification>> at(std::size_t index) override {
        // An index past the end is a success holding a null pointer, not an error, so callers have
        // to check the pointer.
        if (index >= m_entries.size()) return std::shared_ptr<UserNotification>{};
        return std::make_shared<ObservedUserNotification>(m_entries[index]);
    }

private:
    std::vector<ObservedNotification> m_entries;
};

// Wraps a value that is already known in the asynchronous interface the port asks for. The
// blocking work was done before it was made, and results() hands out a copy, so it can be called
// more than once.
template <typename T>
class Ready final : public PendingOperation<T> {
public:
    explicit Ready(T value) : m_value(std::move(value)) {}
    PlatformResult<OperationStatus> status() override { return OperationStatus::completed; }
    PlatformResult<T> results() override { return m_value; }

private:
    T m_value;
};

// Port and listener in one object. current_listener() hands out a pointer to the object itself, so
// it has to be owned by a shared_ptr.
class NotificationMonitor final : public NotificationPort,
                                  public NotificationListener,
                                  public std::enable_shared_from_this<NotificationMonitor> {
public:
    NotificationMonitor() : m_state(std::make_shared<MonitorState>()) {
        // The thread holds its own reference to the state and none to this object, so it does not
        // keep the object alive.
        m_dispatcher = std::thread([state = m_state] { dispatch(*state); });
    }

    ~NotificationMonitor() override {
        // The monitor goes first, to end the supply of new changes, then the dispatcher is told to
        // stop. The join waits for a handler that is still running, so no handler is called after
        // destruction.
        close_monitor();
        {
            std::lock_guard lock(m_state->mutex);
            m_state->stopping = true;
        }
        m_state->wake.notify_all();
        m_dispatcher.join();
    }

    PlatformResult<std::shared_ptr<NotificationListener>> current_listener() override {
        auto bus = session_bus();
        // The listener itself does not need this connection yet, but without a session bus there
        // is nothing it could listen to, so the error is given here.
        if (!bus) return std::unexpected(bus.error());
        return std::static_pointer_cast<NotificationListener>(shared_from_this());
    }

    PlatformResult<Pending<NotificationAccessStatus>> request_access() override {
        // Any failure to set up the monitor counts as denied and not as an error. Asking again
        // tries a new setup.
        const auto status = set_up_monitor() ? NotificationAccessStatus::allowed : NotificationAccessStatus::denied;
        return std::make_unique<Ready<NotificationAccessStatus>>(status);
    }

    PlatformResult<Pending<std::shared_ptr<UserNotificationList>>> get_notifications() override {
        // Asked before the lock below is taken, because this call locks the same mutex and may
        // wait for the server for up to a second.
        const bool markup = server_reads_markup();
        std::vector<ObservedNotification> entries;
        {
            std::lock_guard lock(m_state->mutex);
            entries = m_state->current;
        }
        for (auto& entry : entries) entry.markup = markup;
        return std::make_unique<Ready<std::shared_ptr<UserNotificationList>>>(
            std::make_shared<ObservedList>(std::move(entries)));
    }

    // Only asks the server to close it. The entry leaves the list when the monitor sees the
    // NotificationClosed signal that follows.
    PlatformResult<void> remove_notification(std::uint32_t id) override {
        auto bus = session_bus();
        if (!bus) return std::unexpected(bus.error());
        GError* raw = nullptr;
        VariantPtr reply(g_dbus_connection_call_sync(*bus, kServerName, kServerPath, kServerInterface,
                                                     "CloseNotification", g_variant_new("(u)", id), nullptr,
                                                     G_DBUS_CALL_FLAGS_NO_AUTO_START, kCloseTimeoutMs, nullptr, &raw));
        ErrorPtr error(raw);
        if (!reply) return std::unexpected(platform_error_from(error.get()));
        return {};
    }

    PlatformResult<void> subscribe(NotificationChangeHandler handler) override {
        // Handlers are only ever added. Each one runs on the dispatcher thread, not on the thread
        // that subscribed.
        std::lock_guard lock(m_state->mutex);
        m_state->handlers.push_back(std::move(handler));
        return {};
    }

private:
    // Servers that announce "body-markup" receive bodies in markup, since
    // senders write them for such servers; others are sent plain text. The
    // answer is kept until the server changes.
    bool server_reads_markup() {
        {
            std::lock_guard lock(m_state->mutex);
            if (m_state->body_markup) return *m_state->body_markup;
        }
        auto bus = session_bus();
        // A failure counts as plain text for this one call and is not stored, so the next listing
        // asks again.
        if (!bus) return false;
        GError* raw = nullptr;
        VariantPtr reply(g_dbus_connection_call_sync(*bus, kServerName, kServerPath, kServerInterface,
                                                     "GetCapabilities", nullptr, G_VARIANT_TYPE("(as)"),
                                                     G_DBUS_CALL_FLAGS_NO_AUTO_START, kCapabilitiesTimeoutMs, nullptr,
                                                     &raw));
        ErrorPtr error(raw);
        if (!reply) return false;
        bool markup = false;
        GVariantIter* capabilities = nullptr;
        const gchar* capability = nullptr;
        g_variant_get(reply.get(), "(as)", &capabilities);
        // "&s" lends the strings from the reply, so there is nothing to free in the loop. It runs
        // to the end, which leaves only the iterator to release.
        while (g_variant_iter_loop(capabilities, "&s", &capability)) {
            if (g_strcmp0(capability, "body-markup") == 0) markup = true;
        }
        g_variant_iter_free(capabilities);
        std::lock_guard lock(m_state->mutex);
        m_state->body_markup = markup;
        return markup;
    }

    static void dispatch(MonitorState& state) {
        std::unique_lock lock(state.mutex);
        while (true) {
            state.wake.wait(lock, [&] { return state.stopping || !state.changes.empty(); });
            // Stopping wins over waiting changes, so whatever is still queued at shutdown is
            // dropped.
            if (state.stopping) return;
            auto change = std::move(state.changes.front());
            state.changes.pop_front();
            // A copy, because subscribe() may extend the original while the handlers run without
            // the lock.
            auto handlers = state.handlers;
            // Released during the calls so that a handler may use the port, for example to list
            // the notifications, without deadlocking, and so the filter can go on recording.
            lock.unlock();
            for (const auto& handler : handlers) handler(change);
            lock.lock();
        }
    }

    bool set_up_monitor() {
        std::lock_guard lock(m_setup_mutex);
        // Repeated requests keep the working monitor and its list. Only a connection that has
        // closed is replaced, which starts again with an empty list.
        if (m_monitor && !g_dbus_connection_is_closed(m_monitor)) return true;
        close_monitor_locked();

        GError* raw = nullptr;
        gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &raw);
        ErrorPtr error(raw);
        if (!address) return false;
        // GLib wants the error pointer to be null before each call; the previous error already
        // belongs to the ErrorPtr.
        raw = nullptr;
        GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
            address,
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &raw);
        g_free(address);
        error.reset(raw);
        if (!connection) return false;
        // Losing the bus must not end the whole process. The next request_access() notices the
        // closed connection and sets up another.
        g_dbus_connection_set_exit_on_close(connection, FALSE);
        if (auto bus = session_bus()) {
            // Stored before the filter is installed, so the first Notify that comes in can already
            // be compared with it.
            const gchar* own = g_dbus_connection_get_unique_name(*bus);
            std::lock_guard lock(m_state->mutex);
            m_state->own_bus_name = own != nullptr ? own : "";
        }

        // Installed before BecomeMonitor, so no copied message can reach GDBus's own handling. The
        // filter gets its own reference to the state, released by the function below, so the state
        // stays valid for a filter call still running during shutdown.
        m_filter = g_dbus_connection_add_filter(connection, monitor_filter, new std::shared_ptr<MonitorState>(m_state),
                                                [](gpointer data) {
                                                    delete static_cast<std::shared_ptr<MonitorState>*>(data);
                                                });
        // Limits the copies to what handle() understands. The two reply rules cannot name a
        // method, so on_reply() picks out the replies to Notify. The closing null ends the list
        // for "^as".
        const gchar* rules[] = {
            "type='method_call',interface='org.freedesktop.Notifications',member='Notify'",
            "type='method_return',sender='org.freedesktop.Notifications'",
            "type='error',sender='org.freedesktop.Notifications'",
            "type='signal',interface='org.freedesktop.Notifications',member='NotificationClosed'",
            "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
            "arg0='org.freedesktop.Notifications'",
            nullptr,
        };
        raw = nullptr;
        VariantPtr reply(g_dbus_connection_call_sync(connection, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                     "org.freedesktop.DBus.Monitoring", "BecomeMonitor",
                                                     g_variant_new("(^asu)", const_cast<gchar**>(rules), 0u), nullptr,
                                                     G_DBUS_CALL_FLAGS_NONE, kMonitorSetupTimeoutMs, nullptr, &raw));
        error.reset(raw);
        // Stored before the reply is checked, so that the failure path can take the connection
        // down through the same function as a normal close.
        m_monitor = connection;
        if (!reply) {
            close_monitor_locked();
            return false;
        }
        return true;
    }

    void close_monitor() {
        std::lock_guard lock(m_setup_mutex);
        close_monitor_locked();
    }

    // The caller has to hold m_setup_mutex. It does nothing when there is no monitor, so setup and
    // destruction can both call it freely.
    void close_monitor_locked() {
        if (!m_monitor) return;
        g_dbus_connection_remove_filter(m_monitor, m_filter);
        g_dbus_connection_close_sync(m_monitor, nullptr, nullptr);
        g_object_unref(m_monitor);
        m_monitor = nullptr;
        m_filter = 0;
        // The setup mutex is already held here. Wherever both are needed this is the order, and
        // keeping to it avoids a deadlock.
        std::lock_guard lock(m_state->mutex);
        // Without a monitor no closing would be seen any more, so the entries could never be known
        // to be current.
        m_state->current.clear();
        m_state->unanswered.clear();
    }

    std::shared_ptr<MonitorState> m_state;
    std::thread m_dispatcher;
    // Guards the two members below and lets only one thread at a time set up or close the monitor.
    // It is separate from the state's mutex so that the filter can go on working during a slow
    // setup.
    std::mutex m_setup_mutex;
    GDBusConnection* m_monitor = nullptr;
    guint m_filter = 0;
};

}  // namespace

// Created with make_shared because current_listener() needs shared ownership. The dispatcher
// starts at once, the monitor only when access is requested.
std::shared_ptr<NotificationPort> make_linux_notification_port() {
    return std::make_shared<NotificationMonitor>();
}

}  // namespace torvel::linux_platform
