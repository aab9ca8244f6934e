/*
 * A plain Wayland window for tests: a solid colour, the title given on the
 * command line (so the compositor's rules and lists can find it), nothing
 * else. The compositor decides its size and state.
 *
 *   torvel-plain-window TITLE [#RRGGBB]
 */
#include <gtk/gtk.h>

static gboolean draw(GtkWidget* widget, cairo_t* cr, gpointer colour) {
    (void)widget;
    gdk_cairo_set_source_rgba(cr, colour);
    cairo_paint(cr);
    return TRUE;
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
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
