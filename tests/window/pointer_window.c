/* Prints the windows the X server delivers pointer events through at the
 * pointer's position, one per line (decimal), from the root's child down to
 * the deepest. The server's choice honours input shapes, and needs no window
 * manager (unlike a lookup by WM_STATE); under one, the frame comes first. */
#include <X11/Xlib.h>
#include <stdio.h>

int main(void) {
    Display *display = XOpenDisplay(NULL);
    if (display == NULL) return 1;
    Window window = DefaultRootWindow(display);
    for (;;) {
        Window root_return, child = 0;
        int root_x, root_y, x, y;
        unsigned int mask;
        if (!XQueryPointer(display, window, &root_return, &child, &root_x, &root_y, &x, &y, &mask)) return 1;
        if (child == 0) break;
        printf("%lu\n", (unsigned long)child);
        window = child;
    }
    XCloseDisplay(display);
    return 0;
}
