/*
 * A screenshot of everything KWin shows, for tests: KWin offers no
 * wlr-screencopy, but it hands out its composed workspace over its session-bus
 * screenshot service (org.kde.KWin.ScreenShot2), which writes the raw pixels
 * into a pipe and answers with their layout. This writes them as a binary PPM
 * (P6, 8 bits a channel), the form the screen checks read.
 *
 *   torvel-kwin-screenshot OUT.ppm
 *
 * The session bus is the one in DBUS_SESSION_BUS_ADDRESS. The pointer's image
 * is left out. Exits non-zero with a message when KWin refuses or the pixels
 * come in a layout this does not know.
 */
#include <errno.h>
#include <fcntl.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

/* QImage's pixel formats KWin uses for screenshots: 32-bit words 0xAARRGGBB
 * in host order (RGB32, ARGB32 and its premultiplied form), or bytes R, G, B,
 * A in memory order (RGBX8888, RGBA8888 and its premultiplied form). */
enum { QIMAGE_RGB32 = 4, QIMAGE_ARGB32 = 5, QIMAGE_ARGB32_PREMULTIPLIED = 6,
       QIMAGE_RGBX8888 = 16, QIMAGE_RGBA8888 = 17, QIMAGE_RGBA8888_PREMULTIPLIED = 18 };

typedef struct {
    int fd;
    GByteArray* bytes;
    int error;
} Reader;

/* Drains the pipe while the call is under way: KWin writes the pixels while
 * or after it answers, and a pipe holds far less than a screen. */
static gpointer read_all(gpointer data) {
    Reader* reader = data;
    guint8 chunk[65536];
    for (;;) {
        const ssize_t got = read(reader->fd, chunk, sizeof chunk);
        if (got > 0) {
            g_byte_array_append(reader->bytes, chunk, (guint)got);
        } else if (got == 0) {
            return NULL;
        } else if (errno != EINTR) {
            reader->error = errno;
            return NULL;
        }
    }
}

static gboolean lookup_uint(GVariant* results, const char* key, guint32* value) {
    return g_variant_lookup(results, key, "u", value);
}

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: %s OUT.ppm\n", argv[0]);
        return 2;
    }
    GError* error = NULL;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
    if (bus == NULL) {
        fprintf(stderr, "kwin-screenshot: no session bus: %s\n", error->message);
        return 1;
    }
    int ends[2];
    if (!g_unix_open_pipe(ends, FD_CLOEXEC, &error)) {
        fprintf(stderr, "kwin-screenshot: %s\n", error->message);
        return 1;
    }
    GUnixFDList* fds = g_unix_fd_list_new();
    if (g_unix_fd_list_append(fds, ends[1], &error) < 0) {
        fprintf(stderr, "kwin-screenshot: %s\n", error->message);
        return 1;
    }
    close(ends[1]); /* the list holds its own copy, dropped with the list */

    Reader reader = {ends[0], g_byte_array_new(), 0};
    GThread* thread = g_thread_new("pipe", read_all, &reader);

    GVariantBuilder options;
    g_variant_builder_init(&options, G_VARIANT_TYPE_VARDICT);
    g_variant_builder_add(&options, "{sv}", "include-cursor", g_variant_new_boolean(FALSE));
    g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(TRUE));
    GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
        bus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWorkspace",
        g_variant_new("(a{sv}h)", &options, 0), G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NONE, 30000, fds, NULL,
        NULL, &error);
    g_object_unref(fds);
    if (reply == NULL) {
        fprintf(stderr, "kwin-screenshot: KWin took no screenshot: %s\n", error->message);
        return 1;
    }
    g_thread_join(thread);
    close(ends[0]);
    if (reader.error != 0) {
        fprintf(stderr, "kwin-screenshot: reading the pixels: %s\n", g_strerror(reader.error));
        return 1;
    }

    GVariant* results = g_variant_get_child_value(reply, 0);
    guint32 width = 0, height = 0, stride = 0, format = 0;
    if (!lookup_uint(results, "width", &width) || !lookup_uint(results, "height", &height) ||
        !lookup_uint(results, "stride", &stride) || !lookup_uint(results, "format", &format)) {
        gchar* text = g_variant_print(results, TRUE);
        fprintf(stderr, "kwin-screenshot: the answer lacks the pixels' layout: %s\n", text);
        return 1;
    }
    gboolean words;
    switch (format) {
        case QIMAGE_RGB32:
        case QIMAGE_ARGB32:
        case QIMAGE_ARGB32_PREMULTIPLIED: words = TRUE; break;
        case QIMAGE_RGBX8888:
        case QIMAGE_RGBA8888:
        case QIMAGE_RGBA8888_PREMULTIPLIED: words = FALSE; break;
        default: fprintf(stderr, "kwin-screenshot: unknown pixel format %u\n", format); return 1;
    }
    if (width == 0 || height == 0 || stride < width * 4u || reader.bytes->len < (guint64)stride * height) {
        fprintf(stderr, "kwin-screenshot: %u bytes for %u x %u pixels at a stride of %u\n", reader.bytes->len, width,
                height, stride);
        return 1;
    }

    FILE* out = fopen(argv[1], "wb");
    if (out == NULL) {
        fprintf(stderr, "kwin-screenshot: %s: %s\n", argv[1], g_strerror(errno));
        return 1;
    }
    fprintf(out, "P6\n%u %u\n255\n", width, height);
    guint8* row = g_malloc((gsize)width * 3);
    for (guint32 y = 0; y < height; ++y) {
        const guint8* in = reader.bytes->data + (gsize)y * stride;
        for (guint32 x = 0; x < width; ++x, in += 4) {
            guint8* pixel = row + (gsize)x * 3;
            if (words) {
                guint32 word;
                memcpy(&word, in, sizeof word);
                pixel[0] = (guint8)(word >> 16);
                pixel[1] = (guint8)(word >> 8);
                pixel[2] = (guint8)word;
            } else {
                memcpy(pixel, in, 3);
            }
        }
        fwrite(row, 3, width, out);
    }
    g_free(row);
    if (fclose(out) != 0) {
        fprintf(stderr, "kwin-screenshot: %s: %s\n", argv[1], g_strerror(errno));
        return 1;
    }
    g_variant_unref(results);
    g_variant_unref(reply);
    g_byte_array_unref(reader.bytes);
    g_object_unref(bus);
    return 0;
}
