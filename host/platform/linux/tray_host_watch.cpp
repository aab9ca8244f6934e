/*
 * Tracks whether a status-notifier host is there to show tray icons and tells one handler about
 * each change. Once watch() has run, the answer is fed by the watcher's host signals and by its
 * bus name appearing or vanishing; where an event alone doesn't settle it, ask_watcher() reads the
 * property asynchronously. Results all go through set(), which drops repeats and updates the flag
 * behind present(). The GLib callbacks carry a plain pointer to the object, so the destructor has
 * to withdraw them.
 */
#include "platform/linux/tray_host_watch.hpp"

#include <atomic>
#include <optional>

namespace torvel::linux_platform {

namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kWatcherInterface = "org.kde.StatusNotifierWatcher";

class TrayHostWatch final : public TrayHostPort {
public:
    // Takes its own reference to the connection, released in the destructor. A null bus is
    // accepted and makes watch() report that no host is present.
    explicit TrayHostWatch(GDBusConnection* bus) : m_bus(bus != nullptr ? G_DBUS_CONNECTION(g_object_ref(bus)) : nullptr) {}

    ~TrayHostWatch() override {
        // Cancelling makes a property call still in flight finish with G_IO_ERROR_CANCELLED, and
        // its callback then leaves the object alone.
        if (m_cancel != nullptr) {
            g_cancellable_cancel(m_cancel);
            g_object_unref(m_cancel);
        }
        if (m_name_watch != 0) g_bus_unwatch_name(m_name_watch);
        if (m_bus != nullptr) {
            for (const guint id : {m_registered, m_unregistered}) {
                if (id != 0) g_dbus_connection_signal_unsubscribe(m_bus, id);
            }
            g_object_unref(m_bus);
        }
    }

    bool present() const override { return m_present.load(); }

    void watch(ChangeHandler changed) override {
        // Stored before anything else because the path without a bus calls the handler from within
        // watch(). Call watch() once per object: it overwrites the cancellable and the ids that
        // the destructor releases.
        m_changed = std::move(changed);
        if (m_bus == nullptr) {
            set(false);
            return;
        }
        m_cancel = g_cancellable_new();
        auto on_host_signal = +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* signal,
                                  GVariant*, gpointer data) {
            auto* self = static_cast<TrayHostWatch*>(data);
            // A host that registers is there; one that leaves may not be the
            // last, so the watcher is asked again.
            if (g_str_equal(signal, "StatusNotifierHostRegistered")) {
                self->set(true);
            } else {
                self->ask_watcher();
            }
        };
        m_registered = g_dbus_connection_signal_subscribe(m_bus, kWatcherName, kWatcherInterface,
                                                          "StatusNotifierHostRegistered", kWatcherPath, nullptr,
                                                          G_DBUS_SIGNAL_FLAGS_NONE, on_host_signal, this, nullptr);
        m_unregistered = g_dbus_connection_signal_subscribe(m_bus, kWatcherName, kWatcherInterface,
                                                            "StatusNotifierHostUnregistered", kWatcherPath, nullptr,
                                                            G_DBUS_SIGNAL_FLAGS_NONE, on_host_signal, this, nullptr);
        // GLib reports the name's present state soon after this call, as appeared or vanished, so
        // the first answer comes from here without a separate query.
        m_name_watch = g_bus_watch_name_on_connection(
            m_bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
            +[](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
                static_cast<TrayHostWatch*>(data)->ask_watcher();
            },
            +[](GDBusConnection*, const gchar*, gpointer data) { static_cast<TrayHostWatch*>(data)->set(false); }, this,
            nullptr);
    }

private:
    void ask_watcher() {
        // The reply arrives later through the main context. NO_AUTO_START keeps the question from
        // launching a watcher, and a reply that takes longer than 3000 ms counts as a failure.
        g_dbus_connection_call(m_bus, kWatcherName, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", kWatcherInterface, "IsStatusNotifierHostRegistered"),
                               G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 3000, m_cancel,
                               +[](GObject* source, GAsyncResult* result, gpointer data) {
                                   GError* error = nullptr;
                                   GVariant* answer =
                                       g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
                                   if (answer == nullptr) {
                                       const bool cancelled = g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
                                       g_clear_error(&error);
                                       // Any failure but cancellation, such as a timeout or a
                                       // watcher that has gone, is taken as no host. After
                                       // cancellation the object may already be destroyed, so data
                                       // must not be touched.
                                       if (!cancelled) static_cast<TrayHostWatch*>(data)->set(false);
                                       return;
                                   }
                                   GVariant* value = nullptr;
                                   g_variant_get(answer, "(v)", &value);
                                   const bool registered =
                                       g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) && g_variant_get_boolean(value);
                                   g_variant_unref(value);
                                   g_variant_unref(answer);
                                   static_cast<TrayHostWatch*>(data)->set(registered);
                               },
                               this);
    }

    void set(bool present) {
        // An empty m_told means nothing was reported yet, so a first false still reaches the
        // handler. For false, false, true the handler hears false and then true.
        if (m_told && *m_told == present) return;
        m_told = present;
        // Stored before the handler runs, so a handler that calls present() sees the new value.
        m_present.store(present);
        if (m_changed) m_changed(present);
    }

    GDBusConnection* m_bus;
    GCancellable* m_cancel = nullptr;
    ChangeHandler m_changed;
    std::atomic<bool> m_present{false};
    std::optional<bool> m_told;
    guint m_name_watch = 0;
    guint m_registered = 0;
    guint m_unregistered = 0;
};

}  // namespace

std::shared_ptr<TrayHostPort> make_tray_host_watch(GDBusConnection* bus) {
    return std::make_shared<TrayHostWatch>(bus);
}

}  // namespace torvel::linux_platform
