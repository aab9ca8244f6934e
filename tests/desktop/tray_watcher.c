/* A minimal status-notifier watcher with one host registered, standing in for
 * a desktop panel that shows tray items: it owns org.kde.StatusNotifierWatcher,
 * accepts item registrations and answers IsStatusNotifierHostRegistered true. */
#include <gio/gio.h>

/* Only what is declared here reaches the handlers below; GDBus itself rejects other methods,
   properties and argument types. */
static const char *introspection =
    "<node><interface name='org.kde.StatusNotifierWatcher'>"
    "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
    "<method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>"
    "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
    "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
    "<property name='ProtocolVersion' type='i' access='read'/>"
    "<signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>"
    "<signal name='StatusNotifierHostRegistered'/>"
    "<signal name='StatusNotifierHostUnregistered'/>"
    "</interface></node>";

/* Both registration methods return nothing, so one empty reply fits either. The registered name is
   not kept. */
static void on_call(GDBusConnection *bus, const gchar *sender, const gchar *path, const gchar *interface,
                    const gchar *method, GVariant *parameters, GDBusMethodInvocation *invocation, gpointer data) {
    (void)bus; (void)sender; (void)path; (void)interface; (void)method; (void)parameters; (void)data;
    g_dbus_method_invocation_return_value(invocation, NULL);
}

static GVariant *on_get(GDBusConnection *bus, const gchar *sender, const gchar *path, const gchar *interface,
                        const gchar *property, GError **error, gpointer data) {
    (void)bus; (void)sender; (void)path; (void)interface; (void)error; (void)data;
    if (g_str_equal(property, "IsStatusNotifierHostRegistered")) return g_variant_new_boolean(TRUE);
    if (g_str_equal(property, "ProtocolVersion")) return g_variant_new_int32(0);
    /* What remains is the list of registered items, answered as an empty string array. */
    return g_variant_new_strv(NULL, 0);
}

/* Runs when the bus name is acquired. With no destination the signal is a broadcast, so programs
   that were already running learn that a host is present; later ones can read the property. */
static void on_name(GDBusConnection *bus, const gchar *name, gpointer data) {
    (void)name; (void)data;
    g_dbus_connection_emit_signal(bus, NULL, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                  "StatusNotifierHostRegistered", NULL, NULL);
    g_print("watching\n");
}

int main(void) {
    GDBusNodeInfo *node = g_dbus_node_info_new_for_xml(introspection, NULL);
    GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, NULL);
    if (!bus) return 1;
    static const GDBusInterfaceVTable vtable = {on_call, on_get, NULL, {0}};
    /* The object exists before the name is requested, so a program reacting to the name's
       appearance can register immediately. */
    g_dbus_connection_register_object(bus, "/StatusNotifierWatcher", node->interfaces[0], &vtable, NULL, NULL, NULL);
    /* If another process owns the name, the request waits in the bus's queue, and "watching" is
       printed only once ownership passes here. */
    g_bus_own_name_on_connection(bus, "org.kde.StatusNotifierWatcher", G_BUS_NAME_OWNER_FLAGS_NONE, on_name, NULL,
                                 NULL, NULL);
    /* Runs until the process is ended from outside, keeping the name owned all that time. */
    g_main_loop_run(g_main_loop_new(NULL, FALSE));
    return 0;
}
