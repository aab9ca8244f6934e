/*
 * A pointer and a keyboard for tests under a Wayland compositor that has no
 * input devices (a headless one). It asks the compositor for a virtual pointer
 * and a virtual keyboard, which add both to the seat for as long as the program
 * runs, as a desktop's mouse and keyboard stay plugged in (wlroots
 * compositors), or, where those are not offered, for KWin's fake input, which
 * feeds pointer and key events into KWin's own input handling. Then it follows
 * commands read from standard input, one per line:
 *
 *   move X Y     moves to (X, Y) in layout pixels (the layout is WIDTH x HEIGHT)
 *   click        presses and releases the left button
 *   key NAME     presses and releases the key that types the key symbol NAME
 *                (an XKB name such as Escape, Return or a) in the US layout
 *
 *   torvel-virtual-input WIDTH HEIGHT
 *
 * It prints "ready" once both devices exist, "done" after each command has
 * reached the compositor and something else for a command it cannot carry out.
 */
#define _GNU_SOURCE
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <time.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include "fake-input-client.h"
#include "virtual-keyboard-v1-client.h"
#include "virtual-pointer-v1-client.h"

#define BUTTON_LEFT 0x110
/* XKB keycodes are the kernel's input event codes plus 8. */
#define XKB_EVDEV_OFFSET 8

static struct zwlr_virtual_pointer_manager_v1* pointer_manager;
static struct zwp_virtual_keyboard_manager_v1* keyboard_manager;
static struct wl_seat* seat;
/* KWin's fake input, version 4 (absolute motion came with 3, keys with 4). */
static struct org_kde_kwin_fake_input* fake_input;

static void on_global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                      uint32_t version) {
    (void)data;
    if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0) {
        pointer_manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
    } else if (strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0) {
        keyboard_manager = wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1);
    } else if (strcmp(interface, wl_seat_interface.name) == 0 && seat == NULL) {
        seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
    } else if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4) {
        fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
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

/* The US keymap, by which key names are found. */
static struct xkb_keymap* us_keymap(void) {
    struct xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
    struct xkb_rule_names names = {.rules = "evdev", .model = "pc105", .layout = "us"};
    struct xkb_keymap* keymap = context ? xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS) : NULL;
    if (context) xkb_context_unref(context);
    return keymap;
}

/* Hands the keyboard the US keymap; the compositor passes it to the clients. */
static struct xkb_keymap* send_keymap(struct zwp_virtual_keyboard_v1* keyboard) {
    struct xkb_keymap* keymap = us_keymap();
    if (keymap == NULL) return NULL;
    char* text = xkb_keymap_get_as_string(keymap, XKB_KEYMAP_FORMAT_TEXT_V1);
    const size_t size = strlen(text) + 1;
    int fd = memfd_create("torvel-keymap", MFD_CLOEXEC);
    if (fd < 0 || write(fd, text, size) != (ssize_t)size) {
        free(text);
        xkb_keymap_unref(keymap);
        return NULL;
    }
    free(text);
    zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, (uint32_t)size);
    close(fd);
    return keymap;
}

/* The kernel code of the first key whose unshifted level types the symbol, or 0. */
static uint32_t key_for(struct xkb_keymap* keymap, const char* name) {
    const xkb_keysym_t wanted = xkb_keysym_from_name(name, XKB_KEYSYM_NO_FLAGS);
    if (wanted == XKB_KEY_NoSymbol) return 0;
    for (xkb_keycode_t code = xkb_keymap_min_keycode(keymap); code <= xkb_keymap_max_keycode(keymap); ++code) {
        const xkb_keysym_t* syms = NULL;
        const int count = xkb_keymap_key_get_syms_by_level(keymap, code, 0, 0, &syms);
        for (int i = 0; i < count; ++i) {
            if (syms[i] == wanted && code > XKB_EVDEV_OFFSET) return code - XKB_EVDEV_OFFSET;
        }
    }
    return 0;
}

/* The devices in use: wlroots' virtual pointer and keyboard, or KWin's fake input. */
static struct zwlr_virtual_pointer_v1* pointer;
static struct zwp_virtual_keyboard_v1* keyboard;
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

static void press_key(uint32_t key, uint32_t state) {
    if (keyboard != NULL) {
        zwp_virtual_keyboard_v1_key(keyboard, now_ms(), key, state);
    } else {
        org_kde_kwin_fake_input_keyboard_key(fake_input, key, state);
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
        fprintf(stderr, "virtual-input: no Wayland display\n");
        return 1;
    }
    struct wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registry_listener, NULL);
    wl_display_roundtrip(display);
    struct xkb_keymap* keymap = NULL;
    if (pointer_manager != NULL && keyboard_manager != NULL && seat != NULL) {
        pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(pointer_manager, NULL);
        keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(keyboard_manager, seat);
        keymap = send_keymap(keyboard);
    } else if (fake_input != NULL) {
        /* KWin types with the keymap of its session, US unless configured. */
        org_kde_kwin_fake_input_authenticate(fake_input, "TORVEL tests", "pointer and keys for a headless session");
        keymap = us_keymap();
    } else {
        fprintf(stderr, "virtual-input: the compositor offers no virtual %s and no fake input\n",
                pointer_manager == NULL ? "pointers" : keyboard_manager == NULL ? "keyboards" : "seat");
        return 1;
    }
    if (keymap == NULL) {
        fprintf(stderr, "virtual-input: could not build the US keymap\n");
        return 1;
    }
    wl_display_roundtrip(display);
    printf("ready\n");
    fflush(stdout);

    char line[128];
    while (fgets(line, sizeof line, stdin) != NULL) {
        unsigned x = 0, y = 0;
        char name[64];
        if (sscanf(line, "move %u %u", &x, &y) == 2) {
            move_to(x, y);
        } else if (strncmp(line, "click", 5) == 0) {
            press_button(WL_POINTER_BUTTON_STATE_PRESSED);
            wl_display_roundtrip(display);
            press_button(WL_POINTER_BUTTON_STATE_RELEASED);
        } else if (sscanf(line, "key %63s", name) == 1) {
            const uint32_t key = key_for(keymap, name);
            if (key == 0) {
                fprintf(stderr, "virtual-input: no key types %s\n", name);
                printf("unknown key\n");
                fflush(stdout);
                continue;
            }
            press_key(key, WL_KEYBOARD_KEY_STATE_PRESSED);
            wl_display_roundtrip(display);
            press_key(key, WL_KEYBOARD_KEY_STATE_RELEASED);
        } else {
            fprintf(stderr, "virtual-input: unknown command: %s", line);
            printf("unknown command\n");
            fflush(stdout);
            continue;
        }
        if (wl_display_roundtrip(display) < 0) {
            fprintf(stderr, "virtual-input: lost the compositor\n");
            return 1;
        }
        printf("done\n");
        fflush(stdout);
    }
    if (keyboard != NULL) zwp_virtual_keyboard_v1_destroy(keyboard);
    if (pointer != NULL) zwlr_virtual_pointer_v1_destroy(pointer);
    if (pointer_manager != NULL) zwlr_virtual_pointer_manager_v1_destroy(pointer_manager);
    if (fake_input != NULL) org_kde_kwin_fake_input_destroy(fake_input);
    xkb_keymap_unref(keymap);
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
