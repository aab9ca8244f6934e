/* A desktop notification server for the real-window check: owns
 * org.freedesktop.Notifications on the session bus, logs each Notify as
 * "notify ID SUMMARY|BODY" to the file given as argv[1], and a moment later
 * "clicks" it by emitting ActionInvoked(ID, "default"), as a user would. */
#include <gio/gio.h>
#include <stdio.h>

/* Everything runs from one GLib main loop: on_bus registers the object, handle_call answers its
   methods, and each Notify schedules a click that carries the same id back in a signal. GDBus
   checks incoming arguments and replies against this XML, so a signature changed here must also
   change in the variant formats of handle_call. */
static const gchar introspection[] =
    "<node><interface name='org.freedesktop.Notifications'>"
    "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
    "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
    "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
    "<method name='Notify'><arg type='s'/><arg type='u'/><arg type='s'/><arg type='s'/><arg type='s'/>"
    "<arg type='as'/><arg type='a{sv}'/><arg type='i'/><arg type='u' direction='out'/></method>"
    "<method name='CloseNotification'><arg type='u'/></method>"
    "<signal name='NotificationClosed'><arg type='u'/><arg type='u'/></signal>"
    "<signal name='ActionInvoked'><arg type='u'/><arg type='s'/></signal>"
    "</interface></node>";

/* Starts at 1 because the notification protocol reserves 0 as an invalid id. Each Notify takes a
   fresh one, even if it asks to replace an earlier notification. */
static guint32 next_id = 1;
static FILE *log_file;
static GDBusConnection *bus;

static gboolean click(gpointer data) {
    guint32 id = GPOINTER_TO_UINT(data);
    /* The NULL destination broadcasts the signal, so the caller's bus name need not be kept. */
    g_dbus_connection_emit_signal(bus, NULL, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                  "ActionInvoked", g_variant_new("(us)", id, "default"), NULL);
    fprintf(log_file, "clicked %u\n", id);
    fflush(log_file);
    /* Makes the timer one-shot: one Notify gives one click. */
    return G_SOURCE_REMOVE;
}

static void handle_call(GDBusConnection *connection, const gchar *sender, const gchar *path,
                        const gchar *interface_name, const gchar *method, GVariant *parameters,
                        GDBusMethodInvocation *invocation, gpointer data) {
    (void)connection; (void)sender; (void)path; (void)interface_name; (void)data;
    if (g_strcmp0(method, "GetServerInformation") == 0) {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "window-check", "torvel", "1", "1.2"));
    } else if (g_strcmp0(method, "GetCapabilities") == 0) {
        const gchar *caps[] = {"body", "body-markup", "actions", NULL};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (g_strcmp0(method, "Notify") == 0) {
        const gchar *summary = NULL;
        const gchar *body = NULL;
        /* Arguments count from 0, so 3 is the summary and 4 the body. "&s" borrows the strings
           from parameters, so they are logged before the reply gives up the invocation. */
        g_variant_get_child(parameters, 3, "&s", &summary);
        g_variant_get_child(parameters, 4, "&s", &body);
        guint32 id = next_id++;
        fprintf(log_file, "notify %u %s|%s\n", id, summary, body);
        fflush(log_file);
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
        /* The reply goes first, so the caller can know the id before its click comes 300 ms later.
           The id travels inside the pointer itself, with nothing to free. */
        g_timeout_add(300, click, GUINT_TO_POINTER(id));
    } else if (g_strcmp0(method, "CloseNotification") == 0) {
        g_dbus_method_invocation_return_value(invocation, NULL);
    } else {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", method);
    }
}

/* No property handlers, as the interface declares no properties. */
static const GDBusInterfaceVTable vtable = {handle_call, NULL, NULL, {0}};

static void on_bus(GDBusConnection *connection, const gchar *name, gpointer data) {
    (void)name;
    GDBusNodeInfo *node = data;
    /* Runs before the name is requested, so the object is already in place when clients see the
       name. */
    bus = connection;
    g_dbus_connection_register_object(connection, "/org/freedesktop/Notifications", node->interfaces[0], &vtable,
                                      NULL, NULL, NULL);
}

int main(int argc, char **argv) {
    if (argc < 2) return 2;
    /* Appending keeps the lines of earlier runs. */
    log_file = fopen(argv[1], "a");
    if (log_file == NULL) return 2;
    GDBusNodeInfo *node = g_dbus_node_info_new_for_xml(introspection, NULL);
    g_bus_own_name(G_BUS_TYPE_SESSION, "org.freedesktop.Notifications", G_BUS_NAME_OWNER_FLAGS_NONE, on_bus, NULL,
                   NULL, node, NULL);
    g_main_loop_run(g_main_loop_new(NULL, FALSE));
    return 0;
}
