/*
 * Shows the web page's notifications through the desktop's notification server on the session bus
 * and carries clicks and closings back to the page. The constructor hooks the web view's signals
 * and starts an asynchronous connection to the bus; once that arrives, it subscribes to the
 * server's signals and asks for its capabilities. A notification is sent with Notify and, after
 * the server has answered with an id, kept under that id, which is how later signals find it. The
 * callbacks share one heap-allocated State by raw pointer, so its destructor has to cut them off.
 */
#include "platform/linux/window_web_notifications.hpp"

#include <cstdio>
#include <map>
#include <string>

#include "platform/linux/own_notifications.hpp"
#include "platform/linux/window_ui_scheme.hpp"

namespace torvel::linux_platform {

namespace {

// The bus name and the interface are spelled alike but fill different arguments of the D-Bus
// calls, hence two constants.
constexpr const char* kServerName = "org.freedesktop.Notifications";
constexpr const char* kServerPath = "/org/freedesktop/Notifications";
constexpr const char* kServerInterface = "org.freedesktop.Notifications";

}  // namespace

// Callbacks hold this object's address, and GObject writes to its window field through a weak
// pointer, so it must not be copied or moved once the constructor has wired it up.
struct WebNotifications::State {
    GtkWindow* window = nullptr;
    GDBusConnection* bus = nullptr;
    // Shared by the connection attempt, GetCapabilities and Notify, so that one cancel in the
    // destructor ends whichever of them is still waiting.
    GCancellable* cancellable = g_cancellable_new();
    guint action_subscription = 0;
    guint closed_subscription = 0;
    bool body_markup = false;
    // Notifications on screen, by the server's id; each holds a reference.
    std::map<guint32, WebKitNotification*> shown;

    ~State() {
        // Cancelled calls still run their callbacks later, when this State is gone. They then get
        // an error from the finish function and return before touching the state pointer, an order
        // that each such callback must keep.
        g_cancellable_cancel(cancellable);
        g_object_unref(cancellable);
        // The bus and both subscription ids are set in the same callback, so a non-null bus means
        // that there are two subscriptions to drop.
        if (bus != nullptr) {
            g_dbus_connection_signal_unsubscribe(bus, action_subscription);
            g_dbus_connection_signal_unsubscribe(bus, closed_subscription);
            g_object_unref(bus);
        }
        // A notification may outlive the reference dropped here, so its "closed" handler, which
        // points at this State, has to go first. No CloseNotification is sent for these.
        for (auto& [id, notification] : shown) {
            g_signal_handlers_disconnect_by_data(notification, this);
            g_object_unref(notification);
        }
        // GObject clears window when the window goes away first. If the window is still there, the
        // weak pointer must be removed, or GObject would later write into freed memory.
        if (window != nullptr) g_object_remove_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&window));
    }

    // Removes the entry and passes its reference on to the caller, who must unref it. With the
    // "closed" handler disconnected, closing the notification afterwards no longer reaches the
    // server. An unknown id gives null.
    WebKitNotification* take(guint32 id) {
        auto found = shown.find(id);
        if (found == shown.end()) return nullptr;
        WebKitNotification* notification = found->second;
        shown.erase(found);
        g_signal_handlers_disconnect_by_data(notification, this);
        return notification;
    }

    void show(WebKitNotification* notification) {
        // The bus is null until the connection attempt succeeds; a notification arriving before
        // that is logged and dropped, not queued.
        if (bus == nullptr) {
            std::fprintf(stderr, "[TORVEL] Cannot show a notification: no session bus\n");
            return;
        }
        const char* title = webkit_notification_get_title(notification);
        const char* body = webkit_notification_get_body(notification);
        // Servers that understand markup in the body would otherwise read the
        // page's plain text as markup.
        gchar* body_text = body_markup ? g_markup_escape_text(body != nullptr ? body : "", -1)
                                       : g_strdup(body != nullptr ? body : "");
        // A notification with the tag of one still on screen replaces it.
        guint32 replaces = 0;
        const char* tag = webkit_notification_get_tag(notification);
        if (tag != nullptr && *tag != '\0') {
            // Zero asks the server for a new notification. With a notification tagged "mail" on
            // screen under id 7, a second one tagged "mail" is sent with replaces = 7. Untagged
            // ones skip the search and do not replace each other.
            for (auto& [id, other] : shown) {
                const char* other_tag = webkit_notification_get_tag(other);
                if (other_tag != nullptr && g_strcmp0(other_tag, tag) == 0) replaces = id;
            }
        }
        // Actions are a flat list of key and label pairs. The key "default" is what comes back in
        // ActionInvoked, and on_action() compares against it.
        GVariantBuilder actions;
        g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
        g_variant_builder_add(&actions, "s", "default");
        g_variant_builder_add(&actions, "s", "Open");
        GVariantBuilder hints;
        g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
        add_own_notification_hints(&hints);

        struct Pending {
            State* state;
            WebKitNotification* notification;
            guint32 replaces;
        };
        // The extra reference keeps the notification alive until the reply. On success it moves
        // into shown; on failure the callback releases it.
        auto* pending = new Pending{this, WEBKIT_NOTIFICATION(g_object_ref(notification)), replaces};
        g_dbus_connection_call(
            bus, kServerName, kServerPath, kServerInterface, "Notify",
            g_variant_new("(susssasa{sv}i)", "TORVEL", replaces, "", title != nullptr ? title : "", body_text, &actions,
                          &hints, -1),
            G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1, cancellable,
            +[](GObject* source, GAsyncResult* result, gpointer data) {
                auto* pending = static_cast<Pending*>(data);
                GError* error = nullptr;
                GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
                if (reply == nullptr) {
                    // Cancellation means that State is being destroyed, which is not worth a log
                    // line. This path uses only what pending itself owns.
                    if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
                        std::fprintf(stderr, "[TORVEL] Failed to show a notification: %s\n", error->message);
                    }
                    g_error_free(error);
                    g_object_unref(pending->notification);
                    delete pending;
                    return;
                }
                guint32 id = 0;
                g_variant_get(reply, "(u)", &id);
                g_variant_unref(reply);
                State* state = pending->state;
                // When id 7 was replaced, the server answers 7 again. The old entry has to leave
                // the map and lose its handler before the new one is stored, or closing the old
                // notification later would take the new one off the screen.
                if (WebKitNotification* replaced = state->take(id)) g_object_unref(replaced);
                state->shown[id] = pending->notification;
                // The page closed it (or it was replaced): take it off the screen too.
                g_signal_connect(pending->notification, "closed", G_CALLBACK(+[](WebKitNotification* closed, State* self) {
                                     for (auto& [shown_id, notification] : self->shown) {
                                         if (notification != closed) continue;
                                         // Copied because take() erases the map entry that
                                         // shown_id refers to. The erase also invalidates the
                                         // loop's iterator, so the handler returns right after
                                         // this match.
                                         const guint32 server_id = shown_id;
                                         g_object_unref(self->take(server_id));
                                         // Sent without a callback or cancellable, so the request
                                         // needs nothing from State after this point and a failure
                                         // is ignored.
                                         g_dbus_connection_call(self->bus, kServerName, kServerPath, kServerInterface,
                                                                "CloseNotification", g_variant_new("(u)", server_id),
                                                                nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr,
                                                                nullptr);
                                         return;
                                     }
                                 }),
                                 state);
                delete pending;
            },
            pending);
        // g_variant_new() has already copied the string into the message, so it can be freed while
        // the call is still under way.
        g_free(body_text);
    }

    // The entry stays in shown after a click; it is removed when the server reports the
    // notification closed. Ids not in the map are ignored, since the signal can also concern other
    // programs' notifications.
    void on_action(guint32 id, const char* action) {
        auto found = shown.find(id);
        if (found == shown.end() || g_strcmp0(action, "default") != 0) return;
        webkit_notification_clicked(found->second);
        if (window != nullptr) gtk_window_present(window);
    }

    void on_closed(guint32 id) {
        // Taking it out of the map first disconnects the "closed" handler, so telling the page
        // does not send CloseNotification back for something the server has already closed.
        if (WebKitNotification* notification = take(id)) {
            webkit_notification_close(notification);
            g_object_unref(notification);
        }
    }
};

WebNotifications::WebNotifications(GtkWindow* window, WebKitWebContext* context, WebKitWebView* view)
    : m_state(std::make_unique<State>()) {
    m_state->window = window;
    g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&m_state->window));

    // The page's own origin may always notify: the permission reads "granted"
    // from the start, and a request for it is allowed as well.
    WebKitSecurityOrigin* origin = webkit_security_origin_new_for_uri(kUiIndexUri);
    GList* allowed = g_list_append(nullptr, origin);
    webkit_web_context_initialize_notification_permissions(context, allowed, nullptr);
    g_list_free(allowed);
    webkit_security_origin_unref(origin);
    g_signal_connect(view, "permission-request", G_CALLBACK(+[](WebKitWebView*, WebKitPermissionRequest* request,
                                                                 gpointer) -> gboolean {
                         // Returning FALSE leaves other kinds of permission request to the
                         // remaining handlers and WebKit's default.
                         if (!WEBKIT_IS_NOTIFICATION_PERMISSION_REQUEST(request)) return FALSE;
                         webkit_permission_request_allow(request);
                         return TRUE;
                     }),
                     nullptr);
    g_signal_connect(view, "show-notification", G_CALLBACK(+[](WebKitWebView*, WebKitNotification* notification,
                                                                State* state) -> gboolean {
                         // TRUE tells WebKit that the notification has been dealt with, so it does
                         // not show one itself, even when show() dropped it for lack of a bus.
                         state->show(notification);
                         return TRUE;
                     }),
                     m_state.get());

    g_bus_get(G_BUS_TYPE_SESSION, m_state->cancellable,
              +[](GObject*, GAsyncResult* result, gpointer data) {
                  GError* error = nullptr;
                  GDBusConnection* bus = g_bus_get_finish(result, &error);
                  // This check comes before data is used, because after a cancel the State behind
                  // it no longer exists.
                  if (bus == nullptr) {
                      if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
                          std::fprintf(stderr, "[TORVEL] Desktop notifications unavailable: %s\n", error->message);
                      }
                      g_error_free(error);
                      return;
                  }
                  auto* state = static_cast<State*>(data);
                  // The reference from g_bus_get_finish() now belongs to State, which releases it
                  // in its destructor.
                  state->bus = bus;
                  state->action_subscription = g_dbus_connection_signal_subscribe(
                      bus, kServerName, kServerInterface, "ActionInvoked", kServerPath, nullptr,
                      G_DBUS_SIGNAL_FLAGS_NONE,
                      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                          gpointer self) {
                          guint32 id = 0;
                          const gchar* action = nullptr;
                          // The action text is borrowed from parameters and is valid only during
                          // this callback, which is enough because on_action() does not keep it.
                          g_variant_get(parameters, "(u&s)", &id, &action);
                          static_cast<State*>(self)->on_action(id, action);
                      },
                      state, nullptr);
                  state->closed_subscription = g_dbus_connection_signal_subscribe(
                      bus, kServerName, kServerInterface, "NotificationClosed", kServerPath, nullptr,
                      G_DBUS_SIGNAL_FLAGS_NONE,
                      +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                          gpointer self) {
                          guint32 id = 0;
                          guint32 reason = 0;
                          g_variant_get(parameters, "(uu)", &id, &reason);
                          static_cast<State*>(self)->on_closed(id);
                      },
                      state, nullptr);
                  // Merely asking does not start a notification server that is not running.
                  // Without a reply body_markup stays false, and bodies are sent unescaped.
                  g_dbus_connection_call(
                      bus, kServerName, kServerPath, kServerInterface, "GetCapabilities", nullptr,
                      G_VARIANT_TYPE("(as)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, -1, state->cancellable,
                      +[](GObject* source, GAsyncResult* reply_result, gpointer self) {
                          GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), reply_result, nullptr);
                          if (reply == nullptr) return;
                          GVariantIter* capabilities = nullptr;
                          const gchar* capability = nullptr;
                          g_variant_get(reply, "(as)", &capabilities);
                          while (g_variant_iter_loop(capabilities, "&s", &capability)) {
                              if (g_strcmp0(capability, "body-markup") == 0) static_cast<State*>(self)->body_markup = true;
                          }
                          g_variant_iter_free(capabilities);
                          g_variant_unref(reply);
                      },
                      state);
              },
              m_state.get());
}

// Defined here because destroying the unique_ptr needs the complete State type, which only this
// source file has.
WebNotifications::~WebNotifications() = default;

}  // namespace torvel::linux_platform
