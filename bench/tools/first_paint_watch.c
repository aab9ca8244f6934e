/*
 * Watches a rectangle of the X screen until something is drawn in it and
 * prints when, for the start-up benchmark:
 *
 *   torvel-first-paint X Y WIDTH HEIGHT MIN_PIXELS TIMEOUT_S [FRAME.ppm]
 *
 * It first reads the rectangle as it is (the bare desktop) and prints
 * "ready"; from then on it reads it again every few milliseconds and, once at
 * least MIN_PIXELS pixels differ clearly from that first picture, prints
 * "painted <wall-clock nanoseconds> <pixels>" and exits 0 (writing the frame
 * it saw to FRAME.ppm when given). After TIMEOUT_S seconds it prints
 * "timeout" and exits 1. It reads the root window, so with a compositor it
 * sees what the user would see.
 */
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "clocks.h"

/* A channel must move by more than this (summed over red, green and blue)
 * for a pixel to count as drawn: the compositor's and the encoder's rounding
 * stay well below it. */
#define kMinDifference 48
#define kPollNs 4000000L

static int channel(unsigned long pixel, unsigned long mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while ((mask & 1UL) == 0) {
        mask >>= 1;
        shift++;
    }
    return (int)(((pixel >> shift) & mask) * 255UL / mask);
}

static void write_frame(const char* path, XImage* image) {
    FILE* file = fopen(path, "wb");
    if (file == NULL) return;
    fprintf(file, "P6\n%d %d\n255\n", image->width, image->height);
    for (int y = 0; y < image->height; y++) {
        for (int x = 0; x < image->width; x++) {
            unsigned long pixel = XGetPixel(image, x, y);
            unsigned char rgb[3] = {(unsigned char)channel(pixel, image->red_mask),
                                    (unsigned char)channel(pixel, image->green_mask),
                                    (unsigned char)channel(pixel, image->blue_mask)};
            fwrite(rgb, 1, 3, file);
        }
    }
    fclose(file);
}

static int same_image(const XImage* a, const XImage* b) {
    return a->height == b->height && a->bytes_per_line == b->bytes_per_line &&
           memcmp(a->data, b->data, (size_t)a->bytes_per_line * (size_t)a->height) == 0;
}

/* The bare desktop as the compositor shows it. A compositor paints the
 * backdrop only where something changed, so a window is mapped over the
 * rectangle and taken away first; then the picture must hold still. */
static XImage* settled_reference(Display* display, Window root, int x, int y, int width, int height) {
    XSetWindowAttributes attributes = {0};
    attributes.override_redirect = True;
    Window cover = XCreateWindow(display, root, x, y, (unsigned)width, (unsigned)height, 0, CopyFromParent,
                                 InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    const struct timespec moment = {0, 100000000L};
    nanosleep(&moment, NULL);
    XDestroyWindow(display, cover);
    XSync(display, False);
    const struct timespec repaint = {0, 300000000L};
    nanosleep(&repaint, NULL);

    const struct timespec pause = {0, 50000000L};
    XImage* previous = NULL;
    for (int attempt = 0; attempt < 100; attempt++) {
        nanosleep(&pause, NULL);
        XImage* image = XGetImage(display, root, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
        if (image == NULL) break;
        if (previous != NULL && same_image(previous, image)) {
            XDestroyImage(previous);
            return image;
        }
        if (previous != NULL) XDestroyImage(previous);
        previous = image;
    }
    return previous;
}

int main(int argc, char** argv) {
    if (argc < 7) {
        fprintf(stderr, "usage: %s X Y WIDTH HEIGHT MIN_PIXELS TIMEOUT_S [FRAME.ppm]\n", argv[0]);
        return 2;
    }
    const int x = atoi(argv[1]), y = atoi(argv[2]), width = atoi(argv[3]), height = atoi(argv[4]);
    const long min_pixels = atol(argv[5]);
    const double timeout_s = atof(argv[6]);
    const char* frame_path = argc > 7 ? argv[7] : NULL;
    if (width <= 0 || height <= 0 || min_pixels <= 0) {
        fprintf(stderr, "the rectangle and the pixel count must be positive\n");
        return 2;
    }

    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    XImage* reference = settled_reference(display, root, x, y, width, height);
    if (reference == NULL || reference->bits_per_pixel != 32) {
        fprintf(stderr, "expected a 32-bit image of the root window\n");
        return 2;
    }
    printf("ready\n");
    fflush(stdout);

    const long long deadline = monotonic_ns() + (long long)(timeout_s * 1e9);
    const struct timespec pause = {0, kPollNs};
    while (monotonic_ns() < deadline) {
        XImage* frame = XGetImage(display, root, x, y, (unsigned)width, (unsigned)height, AllPlanes, ZPixmap);
        const long long seen_at = wall_clock_ns();
        if (frame == NULL) return 2;
        long drawn = 0;
        for (int row = 0; row < height; row++) {
            const unsigned int* now = (const unsigned int*)(frame->data + (long)row * frame->bytes_per_line);
            const unsigned int* was = (const unsigned int*)(reference->data + (long)row * reference->bytes_per_line);
            for (int column = 0; column < width; column++) {
                if (now[column] == was[column]) continue;
                int difference = 0;
                for (int shift = 0; shift < 24; shift += 8) {
                    const int a = (int)((now[column] >> shift) & 0xff), b = (int)((was[column] >> shift) & 0xff);
                    difference += a > b ? a - b : b - a;
                }
                if (difference > kMinDifference) drawn++;
            }
        }
        if (drawn >= min_pixels) {
            printf("painted %lld %ld\n", seen_at, drawn);
            fflush(stdout);
            if (frame_path != NULL) write_frame(frame_path, frame);
            XDestroyImage(frame);
            XDestroyImage(reference);
            XCloseDisplay(display);
            return 0;
        }
        XDestroyImage(frame);
        nanosleep(&pause, NULL);
    }
    printf("timeout\n");
    fflush(stdout);
    XDestroyImage(reference);
    XCloseDisplay(display);
    return 1;
}
