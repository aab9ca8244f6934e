/* Prints the top-level window the X server delivers pointer events to at the
 * pointer's position (decimal; 0 for the root). The server's choice honours
 * input shapes, and needs no window manager (unlike a lookup by WM_STATE). */
#include <X11/Xlib.h>
#include <stdio.h>

int main(void) {
    Display *display = XOpenDisplay(NULL);
    if (display == NULL) return 1;
    Window root = DefaultRootWindow(display), root_return, child = 0;
    int root_x, root_y, x, y;
    unsigned int mask;
    if (!XQueryPointer(display, root, &root_return, &child, &root_x, &root_y, &x, &y, &mask)) return 1;
    printf("%lu\n", (unsigned long)child);
    XCloseDisplay(display);
    return 0;
}
