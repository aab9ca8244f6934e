/*
 * A pointer for tests under a Wayland compositor that has no input devices
 * (a headless one): it asks the compositor for a virtual pointer, which adds a
 * pointer to the seat (wlroots compositors), or, where that is not offered,
 * for KWin's fake input, which feeds pointer and key events into KWin's own
 * input handling. Then it follows commands read from standard input, one per
 * line:
 *
 *   move X Y     moves to (X, Y) in layout pixels (the layout is WIDTH x HEIGHT)
 *   click        presses and releases the left button
 *   key CODE     presses and releases the key with the evdev code CODE (fake
 *                input only; wlroots compositors have wtype for keys)
 *
 *   torvel-virtual-pointer WIDTH HEIGHT
 *
 * It prints "ready" once the pointer exists, "done" after each command has
 * reached the compositor and "failed" for one it cannot carry out. The pointer lives as long as the program.
 */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "fake-input-client.h"
#include "virtual-pointer-v1-client.h"

#define BUTTON_LEFT 0x110

static struct zwlr_virtual_pointer_manager_v1* manager;
static struct org_kde_kwin_fake_input* fake_input;
static uint32_t fake_input_version;

static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version) {
    (void)data;
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    } else if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3) {
        /* Version 3 brings absolute motion, 4 keys. */
        fake_input_version = version < 4 ? version : 4;
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, fake_input_version);
    }
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
    (void)data;
    (void)registry;
    (void)name;
}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static uint32_t now_ms(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (uint32_t)(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

static struct zwlr_virtual_pointer_v1* pointer;
static uint32_t width, height;

static void move_to(uint32_t x, uint32_t y) {
    if (pointer != NULL) {
        zwlr_virtual_pointer_v1_motion_absolute(pointer, now_ms(), x, y, width, height);
        zwlr_virtual_pointer_v1_frame(pointer);
    } else {
        org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_int((int)x),
                                                        wl_fixed_from_int((int)y));
    }
}

static void press_button(uint32_t state) {
    if (pointer != NULL) {
        zwlr_virtual_pointer_v1_button(pointer, now_ms(), BUTTON_LEFT, state);
        zwlr_virtual_pointer_v1_frame(pointer);
    } else {
        org_kde_kwin_fake_input_button(fake_input, BUTTON_LEFT, state);
    }
}

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s WIDTH HEIGHT\n", argv[0]);
        return 2;
    }
    width = (uint32_t)strtoul(argv[1], NULL, 10);
    height = (uint32_t)strtoul(argv[2], NULL, 10);
    struct wl_display* display = wl_display_connect(NULL);
    if (display == NULL) {
        fprintf(stderr, "virtual-pointer: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    if (manager != NULL) {
        pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, NULL);
    } else if (fake_input != NULL) {
        org_kde_kwin_fake_input_authenticate(fake_input, "TORVEL tests", "pointer and keys for a headless session");
    } else {
        fprintf(stderr, "virtual-pointer: the compositor offers no virtual pointers and no fake input\n");
        return 1;
    }
    wl_display_roundtrip(display);
    printf("ready\n");
    fflush(stdout);

    char line[128];
    while (fgets(line, sizeof line, stdin) != NULL) {
        unsigned x = 0, y = 0, code = 0;
        if (sscanf(line, "move %u %u", &x, &y) == 2) {
            move_to(x, y);
        } else if (strncmp(line, "click", 5) == 0) {
            press_button(WL_POINTER_BUTTON_STATE_PRESSED);
            wl_display_roundtrip(display);
            press_button(WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (sscanf(line, "key %u", &code) == 1 && fake_input != NULL && fake_input_version >= 4) {
            org_kde_kwin_fake_input_keyboard_key(fake_input, code, WL_KEYBOARD_KEY_STATE_PRESSED);
            wl_display_roundtrip(display);
            org_kde_kwin_fake_input_keyboard_key(fake_input, code, WL_KEYBOARD_KEY_STATE_RELEASED);
        } else {
            fprintf(stderr, "virtual-pointer: unknown or unsupported command: %s", line);
            printf("failed\n");
            fflush(stdout);
            continue;
        }
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "virtual-pointer: lost the compositor\n");
            return 1;
        }
        printf("done\n");
        fflush(stdout);
    }
    if (pointer != NULL) zwlr_virtual_pointer_v1_destroy(pointer);
    if (manager != NULL) zwlr_virtual_pointer_manager_v1_destroy(manager);
    if (fake_input != NULL) org_kde_kwin_fake_input_destroy(fake_input);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
