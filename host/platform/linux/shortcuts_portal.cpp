/*
 * Offers global shortcuts through the desktop portal over D-Bus, as a chain of asynchronous steps.
 * bind stores the shortcuts and handlers and probes for the interface; a failed probe hands
 * everything to the fallback port, and a successful one opens a session, subscribes to Activated
 * and then asks for the shortcuts to be bound. Both portal requests go through request, which
 * pairs a method call with the Response signal that carries the real answer. The callbacks need a
 * running GLib main loop and reach the object through raw pointers. Once the probe has succeeded,
 * a later failure reports refusals and does not turn to the fallback.
 */
#include "platform/linux/shortcuts_portal.hpp"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace torvel::linux_platform {

namespace {

constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";
constexpr const char* kShortcutsInterface = "org.freedesktop.portal.GlobalShortcuts";
constexpr const char* kRequestInterface = "org.freedesktop.portal.Request";
// A bus or portal that gives no answer within 3000 ms counts as a failed probe, so the fallback
// still gets its turn.
constexpr int kProbeTimeoutMs = 3000;

// A portal request's object path is known before the call: it is built from
// the caller's unique name and a token the caller chooses, so the answer's
// signal can be subscribed to before the request is sent.
std::string request_path(GDBusConnection* bus, const std::string& token) {
    std::string sender = g_dbus_connection_get_unique_name(bus);
    // Object path elements allow neither ':' nor '.', so the unique name ":1.42" becomes "1_42"
    // and the path ends in "/request/1_42/" plus the token.
    if (!sender.empty() && sender.front() == ':') sender.erase(0, 1);
    for (char& c : sender) {
        if (c == '.') c = '_';
    }
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
}

class PortalShortcuts final : public GlobalShortcutPort {
public:
    PortalShortcuts(GDBusConnection* bus, std::unique_ptr<GlobalShortcutPort> fallback)
        : m_bus(G_DBUS_CONNECTION(g_object_ref(bus))), m_fallback(std::move(fallback)) {}

    ~PortalShortcuts() override {
        // The signal callbacks hold raw pointers into this object, and unsubscribing needs the
        // connection, so this comes before the reference taken in the constructor is given up.
        for (const guint id : m_subscriptions) g_dbus_connection_signal_unsubscribe(m_bus, id);
        g_object_unref(m_bus);
    }

    std::string_view mechanism() const override {
        // Without a fallback the portal's name is still returned, even after the probe has failed.
        if (m_using_fallback && m_fallback) return m_fallback->mechanism();
        return "desktop portal";
    }

    void bind(std::span<const GlobalShortcut> shortcuts, FiredHandler fired, ReportHandler report) override {
        // Kept as members because bind returns before the probe is answered; the session, the
        // reports and the fallback all read them later.
        m_shortcuts.assign(shortcuts.begin(), shortcuts.end());
        m_fired = std::move(fired);
        m_report = std::move(report);
        // Whether the session offers the interface: its version property.
        g_dbus_connection_call(m_bus, kPortalName, kPortalPath, "org.freedesktop.DBus.Properties", "Get",
                               g_variant_new("(ss)", kShortcutsInterface, "version"), G_VARIANT_TYPE("(v)"),
                               G_DBUS_CALL_FLAGS_NONE, kProbeTimeoutMs, nullptr, &PortalShortcuts::on_probed, this);
    }

private:
    static void on_probed(GObject* source, GAsyncResult* result, gpointer data) {
        auto* self = static_cast<PortalShortcuts*>(data);
        GError* error = nullptr;
        GVariant* answer = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        // An error, a timeout or a missing interface all end here. The version number in a good
        // answer is not read: getting one at all is the proof that the interface exists.
        if (answer == nullptr) {
            g_clear_error(&error);
            self->use_fallback();
            return;
        }
        g_variant_unref(answer);
        self->create_session();
    }

    void use_fallback() {
        // Set before the fallback's bind, so mechanism() already names the fallback if a report
        // handler asks during that call.
        m_using_fallback = true;
        if (m_fallback) {
            m_fallback->bind(m_shortcuts, m_fired, m_report);
            return;
        }
        for (const auto& shortcut : m_shortcuts) {
            m_report({shortcut.id, ShortcutOutcome::refused, "neither a portal nor an X11 display offers global shortcuts"});
        }
    }

    // Sends a request whose answer arrives as the Response signal of its own object.
    void request(const char* method, GVariant* parameters, const std::string& token,
                 void (PortalShortcuts::*answered)(guint32 response, GVariant* results)) {
        // Signal user data is a single pointer, so the object and the member function to call
        // travel together in this heap block. The subscription owns it: GLib runs the delete
        // function once the signal is unsubscribed, which happens in the destructor and not when
        // the answer arrives.
        struct Pending {
            PortalShortcuts* self;
            void (PortalShortcuts::*answered)(guint32, GVariant*);
        };
        const std::string path = request_path(m_bus, token);
        auto* pending = new Pending{this, answered};
        // NO_MATCH_RULE means no rule is registered with the bus; the portal addresses Response
        // directly to the requesting connection, so it arrives without one. The path filter keeps
        // the answers of the two requests apart.
        const guint id = g_dbus_connection_signal_subscribe(
            m_bus, kPortalName, kRequestInterface, "Response", path.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NO_MATCH_RULE,
            +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                gpointer data) {
                auto* waiting = static_cast<Pending*>(data);
                guint32 response = 2;
                GVariant* results = nullptr;
                // "@a{sv}" hands over a new reference, released after the handler returns; a
                // handler must copy whatever it wants to keep from the results.
                g_variant_get(parameters, "(u@a{sv})", &response, &results);
                (waiting->self->*waiting->answered)(response, results);
                g_variant_unref(results);
            },
            pending, +[](gpointer data) { delete static_cast<Pending*>(data); });
        m_subscriptions.push_back(id);
        // The reply to the call itself is only the request's handle. The outcome comes later
        // through Response, so the call's default timeout does not limit how long the user may
        // take to decide.
        g_dbus_connection_call(m_bus, kPortalName, kPortalPath, kShortcutsInterface, method, parameters,
                               G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
                               +[](GObject* source, GAsyncResult* result, gpointer data) {
                                   auto* self = static_cast<PortalShortcuts*>(data);
                                   GError* error = nullptr;
                                   GVariant* handle =
                                       g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
                                   if (handle == nullptr) {
                                       self->fail_all(std::string("the portal refused the request: ") + error->message);
                                       g_clear_error(&error);
                                       return;
                                   }
                                   g_variant_unref(handle);
                               },
                               this);
    }

    void create_session() {
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        // handle_token must equal the token given to request below, since the subscribed path is
        // built from that one; if they differed, the Response would arrive on a path nobody
        // listens to.
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string("torvel_session_request"));
        g_variant_builder_add(&options, "{sv}", "session_handle_token", g_variant_new_string("torvel_shortcuts"));
        request("CreateSession", g_variant_new("(a{sv})", &options), "torvel_session_request",
                &PortalShortcuts::on_session);
    }

    void on_session(guint32 response, GVariant* results) {
        const char* handle = nullptr;
        if (response != 0 || !g_variant_lookup(results, "session_handle", "&s", &handle)) {
            fail_all("the portal did not open a shortcut session");
            return;
        }
        // The handle is borrowed from the results, which are released after this method, so the
        // session path is copied. It later identifies the session in BindShortcuts and in each
        // Activated signal.
        m_session = handle;
        // Subscribed before BindShortcuts is sent, so an activation right after binding finds its
        // listener in place.
        m_subscriptions.push_back(g_dbus_connection_signal_subscribe(
            // The session is the first argument, an object path, which a
            // match rule's arg0 does not compare: it is checked here.
            m_bus, kPortalName, kShortcutsInterface, "Activated", kPortalPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            +[](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                gpointer data) {
                auto* self = static_cast<PortalShortcuts*>(data);
                const char* session = nullptr;
                const char* id = nullptr;
                // The '&' strings point into the signal's parameters and are not freed here; the
                // timestamp and options are skipped by passing null.
                g_variant_get(parameters, "(&o&sta{sv})", &session, &id, nullptr, nullptr);
                if (self->m_fired && session != nullptr && self->m_session == session) {
                    // Both the id and the handler are copied, so the call does not depend on
                    // m_fired staying unchanged while the handler runs.
                    const std::string fired_id = id;
                    auto fired = self->m_fired;
                    fired(fired_id);
                }
            },
            this, nullptr));

        GVariantBuilder list;
        g_variant_builder_init(&list, G_VARIANT_TYPE("a(sa{sv})"));
        for (const auto& shortcut : m_shortcuts) {
            GVariantBuilder details;
            g_variant_builder_init(&details, G_VARIANT_TYPE_VARDICT);
            g_variant_builder_add(&details, "{sv}", "description", g_variant_new_string(shortcut.description.c_str()));
            g_variant_builder_add(&details, "{sv}", "preferred_trigger",
                                  g_variant_new_string(portal_trigger(shortcut).c_str()));
            // Adding the details builder by pointer ends and consumes it, which is why each
            // shortcut starts with a new one.
            g_variant_builder_add(&list, "(sa{sv})", shortcut.id.c_str(), &details);
        }
        GVariantBuilder options;
        g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&options, "{sv}", "handle_token", g_variant_new_string("torvel_bind_request"));
        request("BindShortcuts", g_variant_new("(oa(sa{sv})sa{sv})", m_session.c_str(), &list, "", &options),
                "torvel_bind_request", &PortalShortcuts::on_bound);
    }

    void on_bound(guint32 response, GVariant* results) {
        if (response != 0) {
            fail_all(response == 1 ? "the user declined" : "the portal ended the request");
            return;
        }
        // The answer lists the shortcuts the desktop bound, each with the
        // keys it chose (the user may have picked others).
        std::vector<std::pair<std::string, std::string>> bound;
        // The lookup gives null when the key is absent or has another type; the list of bound
        // shortcuts then stays empty and each one is reported refused.
        GVariant* list = g_variant_lookup_value(results, "shortcuts", G_VARIANT_TYPE("a(sa{sv})"));
        if (list != nullptr) {
            GVariantIter iter;
            g_variant_iter_init(&iter, list);
            const char* id = nullptr;
            GVariant* details = nullptr;
            // The id is borrowed from the list, but each details value is a new reference that the
            // loop body must release. Leaving the loop early would leak it.
            while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &details)) {
                const char* trigger = nullptr;
                std::string keys;
                // A shortcut without a trigger description still counts as bound, with empty key
                // text.
                if (g_variant_lookup(details, "trigger_description", "&s", &trigger)) keys = trigger;
                bound.emplace_back(id, keys);
                g_variant_unref(details);
            }
            g_variant_unref(list);
        }
        // Walks the requested shortcuts, not the answer, so each request gets one report and
        // unknown ids in the answer are ignored. With "a" and "b" requested and only "a" listed,
        // "a" is bound with the desktop's keys and "b" is refused.
        for (const auto& shortcut : m_shortcuts) {
            const auto found = std::find_if(bound.begin(), bound.end(), [&](const auto& b) { return b.first == shortcut.id; });
            if (found == bound.end()) {
                m_report({shortcut.id, ShortcutOutcome::refused, "the desktop did not bind it"});
            } else {
                m_report({shortcut.id, ShortcutOutcome::bound, found->second});
            }
        }
    }

    void fail_all(const std::string& why) {
        // A failed call and a failed response both lead here; the flag keeps the shortcuts from
        // being reported refused twice.
        if (m_failed) return;
        m_failed = true;
        for (const auto& shortcut : m_shortcuts) m_report({shortcut.id, ShortcutOutcome::refused, why});
    }

    GDBusConnection* m_bus;
    std::unique_ptr<GlobalShortcutPort> m_fallback;
    std::vector<GlobalShortcut> m_shortcuts;
    FiredHandler m_fired;
    ReportHandler m_report;
    std::vector<guint> m_subscriptions;
    std::string m_session;
    bool m_using_fallback = false;
    bool m_failed = false;
};

}  // namespace

// Modifiers come out in a fixed order whatever the bits' order, and the key is appended unchanged:
// Super and Control with "F5" give "CTRL+LOGO+F5", and no modifiers give just "F5".
std::string portal_trigger(const GlobalShortcut& shortcut) {
    std::string text;
    if ((shortcut.modifiers & kShortcutControl) != 0) text += "CTRL+";
    if ((shortcut.modifiers & kShortcutAlt) != 0) text += "ALT+";
    if ((shortcut.modifiers & kShortcutShift) != 0) text += "SHIFT+";
    if ((shortcut.modifiers & kShortcutSuper) != 0) text += "LOGO+";
    return text + shortcut.key;
}

std::unique_ptr<GlobalShortcutPort> make_portal_shortcuts(GDBusConnection* bus,
                                                          std::unique_ptr<GlobalShortcutPort> fallback) {
    return std::make_unique<PortalShortcuts>(bus, std::move(fallback));
}

}  // namespace torvel::linux_platform
