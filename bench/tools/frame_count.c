/*
 * Counts the repaints of one program's windows from outside the program, for
 * the idle benchmark:
 *
 *   torvel-frame-count PID|CLASS SECONDS
 *
 * It finds the top-level windows whose _NET_WM_PID is PID (or, for a program
 * that does not set it, whose WM_CLASS holds CLASS), asks the X server
 * (Damage extension) to report every change to their contents, the same way
 * a compositor learns what to redraw, and for SECONDS seconds prints one line
 * per report:
 *
 *   damage <wall-clock nanoseconds> <x> <y> <width> <height>
 *
 * A repaint of the page reaches the server as one or a few such reports close
 * together; the caller groups them into frames. The first line is
 * "ready <windows>", the last "end". Nothing is drawn by this tool, so it
 * cannot cause the repaints it counts.
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <sys/select.h>
#include <time.h>

#include "clocks.h"

#define kMaxWindows 16

static long window_pid(Display* display, Window window, Atom pid_atom) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = NULL;
    long pid = -1;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data) == Success &&
        data != NULL && format == 32 && count == 1) {
        pid = (long)*(unsigned long*)data;
    }
    if (data != NULL) XFree(data);
    return pid;
}

static int has_class(Display* display, Window window, const char* name) {
    XClassHint hint = {NULL, NULL};
    if (!XGetClassHint(display, window, &hint)) return 0;
    const int found = (hint.res_name != NULL && strcasecmp(hint.res_name, name) == 0) ||
                      (hint.res_class != NULL && strcasecmp(hint.res_class, name) == 0);
    if (hint.res_name != NULL) XFree(hint.res_name);
    if (hint.res_class != NULL) XFree(hint.res_class);
    return found;
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s PID|CLASS SECONDS\n", argv[0]);
        return 2;
    }
    const char* selector = argv[1];
    char* end = NULL;
    const long pid = strtol(selector, &end, 10);
    const int by_pid = end != selector && *end == '\0';
    const double seconds = atof(argv[2]);
    Display* display = XOpenDisplay(NULL);
    if (display == NULL) {
        fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    int damage_event = 0, damage_error = 0;
    if (!XDamageQueryExtension(display, &damage_event, &damage_error)) {
        fprintf(stderr, "the X server has no Damage extension\n");
        return 2;
    }

    const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    Window root_return = None, parent = None, *children = NULL;
    unsigned int child_count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root_return, &parent, &children, &child_count);
    int watched = 0;
    for (unsigned int i = 0; i < child_count && watched < kMaxWindows; i++) {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
        if (by_pid ? window_pid(display, children[i], pid_atom) != pid : !has_class(display, children[i], selector))
            continue;
        XDamageCreate(display, children[i], XDamageReportNonEmpty);
        watched++;
    }
    if (children != NULL) XFree(children);
    XSync(display, False);
    /* A new damage object reports the whole window once; that is not a repaint. */
    const struct timespec settle = {0, 200000000L};
    nanosleep(&settle, NULL);
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == damage_event + XDamageNotify)
            XDamageSubtract(display, ((const XDamageNotifyEvent*)&event)->damage, None, None);
    }
    printf("ready %d\n", watched);
    fflush(stdout);
    if (watched == 0) return 1;

    const long long deadline = monotonic_ns() + (long long)(seconds * 1e9);
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damage_event + XDamageNotify) continue;
            const XDamageNotifyEvent* notify = (const XDamageNotifyEvent*)&event;
            /* Taking the damage away re-arms the report for the next change. */
            XDamageSubtract(display, notify->damage, None, None);
            printf("damage %lld %d %d %d %d\n", wall_clock_ns(), notify->area.x, notify->area.y,
                   notify->area.width, notify->area.height);
        }
        fflush(stdout);
        const long long left = deadline - monotonic_ns();
        if (left <= 0) break;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        struct timeval wait = {(time_t)(left / 1000000000LL), (suseconds_t)((left % 1000000000LL) / 1000)};
        select(fd + 1, &readable, NULL, NULL, &wait);
    }
    printf("end\n");
    fflush(stdout);
    XCloseDisplay(display);
    return 0;
}
