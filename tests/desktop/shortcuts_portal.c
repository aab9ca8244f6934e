/* A stand-in for the desktop portal's GlobalShortcuts interface, for sessions
 * whose portal (Debian 12 ships one without it) cannot be used in tests. It
 * answers the calls as the portal documents them, binds every shortcut it is
 * asked for, except the one named on the command line, which it leaves
 * unbound as a desktop does when the user declines it, and fires a bound
 * shortcut when told over the bus: Press(s id) on /torvel/test/portal.
 *   shortcuts_portal [UNBOUND_ID] */
#include <gio/gio.h>
#include <string.h>

/* GDBus checks incoming calls against this description before on_call runs, so arguments arrive
   with the declared types. The order of the interfaces matters: main() picks them by index, the
   portal first and the test interface second. */
static const char *introspection =
    "<node>"
    "<interface name='org.freedesktop.portal.GlobalShortcuts'>"
    "<method name='CreateSession'><arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
    "<method name='BindShortcuts'><arg type='o' direction='in'/><arg type='a(sa{sv})' direction='in'/>"
    "<arg type='s' direction='in'/><arg type='a{sv}' direction='in'/><arg type='o' direction='out'/></method>"
    "<signal name='Activated'><arg type='o'/><arg type='s'/><arg type='t'/><arg type='a{sv}'/></signal>"
    "<property name='version' type='u' access='read'/>"
    "</interface>"
    "<interface name='torvel.test.Portal'><method name='Press'><arg type='s' direction='in'/></method></interface>"
    "</node>";

/* Points into argv when an id is given, so it is not freed. */
static const char *unbound = "";
/* NULL until the first CreateSession. Each later call replaces both strings, so Press reaches only
   the newest session. */
static char *session_path;
static char *session_owner;

/* Turns a unique bus name into the form used in portal object paths: ":1.42" becomes "1_42". The
   caller frees the result. */
static char *sender_part(const char *sender) {
    char *part = g_strdup(sender + 1);
    for (char *c = part; *c; ++c) if (*c == '.') *c = '_';
    return part;
}

/* Sends the Response signal to the caller alone, from the path of its request; code 0 means
   success. The signal takes over the floating results, so callers must not release them. */
static void respond(GDBusConnection *bus, const char *sender, const char *path, GVariant *results) {
    g_dbus_connection_emit_signal(bus, sender, path, "org.freedesktop.portal.Request", "Response",
                                  g_variant_new("(u@a{sv})", 0u, results), NULL);
}

/* Handles both registered objects and tells the calls apart by method name. Each branch answers
   its invocation exactly once, which also gives up the invocation. GDBus runs this on the main
   loop, so the static session strings need no lock. */
static void on_call(GDBusConnection *bus, const gchar *sender, const gchar *object, const gchar *interface,
                    const gchar *method, GVariant *parameters, GDBusMethodInvocation *invocation, gpointer data) {
    (void)object; (void)interface; (void)data;
    char *who = sender_part(sender);
    if (g_str_equal(method, "CreateSession")) {
        GVariant *options = g_variant_get_child_value(parameters, 0);
        /* The defaults stay when the caller sends no token. Strings looked up with "&s" are
           borrowed from the options, which must therefore outlive their use. */
        const char *token = "t", *session_token = "s";
        g_variant_lookup(options, "handle_token", "&s", &token);
        g_variant_lookup(options, "session_handle_token", "&s", &session_token);
        /* Caller ":1.42" with token "abc" gets ".../request/1_42/abc". A client can work this path
           out beforehand and subscribe to its Response before calling. */
        char *request = g_strdup_printf("/org/freedesktop/portal/desktop/request/%s/%s", who, token);
        g_free(session_path);
        session_path = g_strdup_printf("/org/freedesktop/portal/desktop/session/%s/%s", who, session_token);
        g_free(session_owner);
        session_owner = g_strdup(sender);
        /* The method reply carrying the request path is queued before the Response signal, so the
           caller receives them in that order. */
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request));
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        /* The handle goes out as a string value, not as an object path. */
        g_variant_builder_add(&results, "{sv}", "session_handle", g_variant_new_string(session_path));
        respond(bus, sender, request, g_variant_builder_end(&results));
        g_print("session %s\n", session_path);
        g_free(request);
        g_variant_unref(options);
    } else if (g_str_equal(method, "BindShortcuts")) {
        const char *session = NULL, *parent = NULL;
        GVariant *list = NULL, *options = NULL;
        /* "&" borrows from the parameters, while "@" returns new references; that is why only list
           and options are released at the end. */
        g_variant_get(parameters, "(&o@a(sa{sv})&s@a{sv})", &session, &list, &parent, &options);
        const char *token = "t";
        g_variant_lookup(options, "handle_token", "&s", &token);
        char *request = g_strdup_printf("/org/freedesktop/portal/desktop/request/%s/%s", who, token);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(o)", request));
        GVariantBuilder bound;
        g_variant_builder_init(&bound, G_VARIANT_TYPE("a(sa{sv})"));
        GVariantIter iter;
        g_variant_iter_init(&iter, list);
        const char *id = NULL;
        GVariant *details = NULL;
        /* Each round hands out a new reference to details, released at the end of the loop body;
           id and trigger are only borrowed. */
        while (g_variant_iter_next(&iter, "(&s@a{sv})", &id, &details)) {
            const char *trigger = "";
            g_variant_lookup(details, "preferred_trigger", "&s", &trigger);
            /* Logged before the decision, so a declined shortcut shows up in the output as well. */
            g_print("asked %s %s\n", id, trigger);
            /* A declined id is merely absent from the returned list; the response as a whole still
               reports success. */
            if (strcmp(id, unbound) != 0) {
                GVariantBuilder given;
                g_variant_builder_init(&given, G_VARIANT_TYPE_VARDICT);
                g_variant_builder_add(&given, "{sv}", "trigger_description", g_variant_new_string(trigger));
                /* Adding the builder by address finishes and clears it, so it needs no cleanup of
                   its own. */
                g_variant_builder_add(&bound, "(sa{sv})", id, &given);
            }
            g_variant_unref(details);
        }
        GVariantBuilder results;
        g_variant_builder_init(&results, G_VARIANT_TYPE_VARDICT);
        g_variant_builder_add(&results, "{sv}", "shortcuts", g_variant_builder_end(&bound));
        respond(bus, sender, request, g_variant_builder_end(&results));
        g_free(request);
        g_variant_unref(list);
        g_variant_unref(options);
    } else if (g_str_equal(method, "Press")) {
        const char *id = NULL;
        g_variant_get(parameters, "(&s)", &id);
        /* Before any session exists nothing is emitted, yet the call is still answered and the
           caller does not hang. */
        if (session_path) {
            /* Press arrives on another object and possibly from another connection, so the signal
               names the portal path and the session's owner explicitly. NULL stands for an empty
               options dictionary, and the timestamp is 0. */
            g_dbus_connection_emit_signal(bus, session_owner, "/org/freedesktop/portal/desktop",
                                          "org.freedesktop.portal.GlobalShortcuts", "Activated",
                                          g_variant_new("(osta{sv})", session_path, id, (guint64)0, NULL),
                                          NULL);
        }
        g_dbus_method_invocation_return_value(invocation, NULL);
    }
    g_free(who);
}

/* The version is the only property declared, so the name needs no check. */
static GVariant *on_get(GDBusConnection *bus, const gchar *sender, const gchar *path, const gchar *interface,
                        const gchar *property, GError **error, gpointer data) {
    (void)bus; (void)sender; (void)path; (void)interface; (void)property; (void)error; (void)data;
    return g_variant_new_uint32(1);
}

/* Runs once the bus has granted the name; whoever waits for this line can start calling. */
static void on_name(GDBusConnection *bus, const gchar *name, gpointer data) {
    (void)bus; (void)name; (void)data;
    g_print("portal ready\n");
}

int main(int argc, char **argv) {
    if (argc > 1) unbound = argv[1];
    GDBusNodeInfo *node = g_dbus_node_info_new_for_xml(introspection, NULL);
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, NULL);
    if (!bus) return 1;
    static const GDBusInterfaceVTable vtable = {on_call, on_get, NULL, {0}};
    /* Both objects are registered before the name is requested, so a client that sees the name
       appear also finds them. */
    g_dbus_connection_register_object(bus, "/org/freedesktop/portal/desktop", node->interfaces[0], &vtable, NULL,
                                      NULL, NULL);
    g_dbus_connection_register_object(bus, "/torvel/test/portal", node->interfaces[1], &vtable, NULL, NULL, NULL);
    g_bus_own_name_on_connection(bus, "org.freedesktop.portal.Desktop", G_BUS_NAME_OWNER_FLAGS_NONE, on_name, NULL,
                                 NULL, NULL);
    /* Nothing quits this loop; the process serves until it is ended from outside. */
    g_main_loop_run(g_main_loop_new(NULL, FALSE));
    return 0;
}
