/* Holds one key combination the way another program's global shortcut does
 * (a passive grab on the root window) until it is stopped:
 *   hold_keys KEYSYM MODIFIERS      e.g. hold_keys a alt+shift
 * Prints "held" once the grab is in place. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

static int failed;
static int on_error(Display *display, XErrorEvent *error) {
    (void)display;
    failed = error->error_code;
    return 0;
}

int main(int argc, char **argv) {
    if (argc != 3) return 2;
    Display *display = XOpenDisplay(NULL);
    if (!display) return 1;
    unsigned int modifiers = 0;
    if (strstr(argv[2], "alt")) modifiers |= Mod1Mask;
    if (strstr(argv[2], "shift")) modifiers |= ShiftMask;
    if (strstr(argv[2], "ctrl")) modifiers |= ControlMask;
    KeyCode code = XKeysymToKeycode(display, XStringToKeysym(argv[1]));
    XSetErrorHandler(on_error);
    XGrabKey(display, code, modifiers, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
    XSync(display, False);
    if (failed) return 1;
    printf("held\n");
    fflush(stdout);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
