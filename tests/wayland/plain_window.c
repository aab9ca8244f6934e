/*
 * A plain Wayland window for tests: a solid colour, the title given on the
 * command line (so the compositor's rules and lists can find it), nothing
 * else. The compositor decides its size and state. It prints "focus in",
 * "focus out" and "key NAME" as the keyboard comes, goes and types, so a test
 * can tell whether another surface took the keyboard from it.
 *
 *   torvel-plain-window TITLE [#RRGGBB]
 */
#include <gtk/gtk.h>
#include <stdio.h>

static gboolean draw(GtkWidget* widget, cairo_t* cr, gpointer colour) {
    (void)widget;
    gdk_cairo_set_source_rgba(cr, colour);
    cairo_paint(cr);
    return TRUE;
}

static gboolean on_focus(GtkWidget* widget, GdkEventFocus* event, gpointer data) {
    (void)widget;
    (void)data;
    printf("focus %s\n", event->in ? "in" : "out");
    fflush(stdout);
    return FALSE;
}

static gboolean on_key(GtkWidget* widget, GdkEventKey* event, gpointer data) {
    (void)widget;
    (void)data;
    const char* name = gdk_keyval_name(event->keyval);
    printf("key %s\n", name ? name : "?");
    fflush(stdout);
    return FALSE;
}

int main(int argc, char** argv) {
    gdk_set_allowed_backends("wayland");
    g_set_prgname("torvel-plain-window");
    if (!gtk_init_check(&argc, &argv) || argc < 2) {
        g_printerr("usage: torvel-plain-window TITLE [#RRGGBB] (under a Wayland compositor)\n");
        return 2;
    }
    GdkRGBA colour;
    if (!gdk_rgba_parse(&colour, argc > 2 ? argv[2] : "#2060c0")) return 2;
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), argv[1]);
    gtk_window_set_default_size(GTK_WINDOW(window), 640, 480);
    GtkWidget* area = gtk_drawing_area_new();
    g_signal_connect(area, "draw", G_CALLBACK(draw), &colour);
    gtk_container_add(GTK_CONTAINER(window), area);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    g_signal_connect(window, "focus-in-event", G_CALLBACK(on_focus), NULL);
    g_signal_connect(window, "focus-out-event", G_CALLBACK(on_focus), NULL);
    g_signal_connect(window, "key-press-event", G_CALLBACK(on_key), NULL);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
