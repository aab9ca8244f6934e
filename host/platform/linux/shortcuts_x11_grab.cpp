/*
 * Takes global shortcuts by grabbing keys on the X root window and watching for them in a GDK
 * event filter. bind turns each shortcut into a keycode and modifier mask, grabs it once per
 * lock-key combination and reports the outcome before it returns. Successful grabs are kept in
 * m_grabs, which the filter searches on each key event and the destructor uses to release the
 * keys. The filter compares modifiers with the lock bits removed, which must match how the grabs
 * were made.
 */
#include "platform/linux/shortcuts_x11_grab.hpp"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <array>
#include <string>
#include <vector>

namespace torvel::linux_platform {

namespace {

unsigned int x11_modifiers(std::uint8_t modifiers) {
    unsigned int mask = 0;
    if ((modifiers & kShortcutShift) != 0) mask |= ShiftMask;
    if ((modifiers & kShortcutControl) != 0) mask |= ControlMask;
    if ((modifiers & kShortcutAlt) != 0) mask |= Mod1Mask;
    if ((modifiers & kShortcutSuper) != 0) mask |= Mod4Mask;
    return mask;
}

// The modifier bit Num Lock sets on this display (usually Mod2).
unsigned int num_lock_mask(Display* display) {
    unsigned int mask = 0;
    XModifierKeymap* map = XGetModifierMapping(display);
    const KeyCode num_lock = XKeysymToKeycode(display, XK_Num_Lock);
    // Unused slots in the modifier map hold 0, so a keycode of 0 would match them and yield a
    // false mask.
    if (map != nullptr && num_lock != 0) {
        for (int modifier = 0; modifier < 8; ++modifier) {
            for (int k = 0; k < map->max_keypermod; ++k) {
                // The map is eight rows of max_keypermod keycodes. With 4 per row, index 17 is in
                // row 4, so the mask is 1 << 4 = 16, which is Mod2Mask.
                if (map->modifiermap[modifier * map->max_keypermod + k] == num_lock) mask = 1u << modifier;
            }
        }
    }
    if (map != nullptr) XFreeModifiermap(map);
    return mask;
}

class X11KeyGrabShortcuts final : public GlobalShortcutPort {
public:
    X11KeyGrabShortcuts(GdkDisplay* display, Display* xdisplay)
        : m_display(display), m_xdisplay(xdisplay), m_root(DefaultRootWindow(xdisplay)) {
        // With Num Lock on Mod2 the list becomes 0, 2, 16 and 18. Without a Num Lock modifier it
        // is 0, 2, 0, 2; the repeats only renew this client's own grab.
        m_lock_masks = {0u, static_cast<unsigned int>(LockMask), num_lock_mask(xdisplay)};
        m_lock_masks.push_back(LockMask | m_lock_masks[2]);
    }

    ~X11KeyGrabShortcuts() override {
        if (m_filtering) gdk_window_remove_filter(gdk_get_default_root_window(), &X11KeyGrabShortcuts::filter, this);
        for (const auto& grab : m_grabs) ungrab(grab);
        // Ungrab requests are buffered and have no reply, so they are pushed out to the server
        // here.
        XFlush(m_xdisplay);
    }

    std::string_view mechanism() const override { return "X11 key grab"; }

    void bind(std::span<const GlobalShortcut> shortcuts, FiredHandler fired, ReportHandler report) override {
        m_fired = std::move(fired);
        for (const auto& shortcut : shortcuts) report(grab(shortcut));
        // The filter is added once however often bind runs, and not at all while no key is held.
        if (!m_grabs.empty() && !m_filtering) {
            gdk_window_add_filter(gdk_get_default_root_window(), &X11KeyGrabShortcuts::filter, this);
            m_filtering = true;
        }
    }

private:
    struct Grab {
        std::string id;
        KeyCode keycode = 0;
        unsigned int modifiers = 0;
    };

    ShortcutReport grab(const GlobalShortcut& shortcut) {
        const KeySym keysym = XStringToKeysym(shortcut.key.c_str());
        // Two lookups can fail: the name may be no known keysym, or the keysym may be on no key of
        // this keyboard. Both give 0 and a refusal.
        const KeyCode keycode = keysym != NoSymbol ? XKeysymToKeycode(m_xdisplay, keysym) : 0;
        if (keycode == 0) {
            return {shortcut.id, ShortcutOutcome::refused, "the keyboard has no key \"" + shortcut.key + "\""};
        }
        Grab made{shortcut.id, keycode, x11_modifiers(shortcut.modifiers)};
        // Num Lock and Caps Lock count as modifiers to the X server, so the
        // keys are grabbed with each combination of them as well. A grab
        // another client holds fails with BadAccess, which arrives only after
        // the round trip.
        gdk_x11_display_error_trap_push(m_display);
        for (const unsigned int lock : m_lock_masks) {
            XGrabKey(m_xdisplay, keycode, made.modifiers | lock, m_root, False, GrabModeAsync, GrabModeAsync);
        }
        // Waits until the server has handled the grabs, so their errors fall inside this trap and
        // are not blamed on a later request.
        XSync(m_xdisplay, False);
        const int error = gdk_x11_display_error_trap_pop(m_display);
        if (error != 0) {
            // Whatever part did succeed is given back: the keys stay with the other program.
            gdk_x11_display_error_trap_push(m_display);
            ungrab(made);
            XSync(m_xdisplay, False);
            gdk_x11_display_error_trap_pop_ignored(m_display);
            if (error == BadAccess) return {shortcut.id, ShortcutOutcome::held_elsewhere, ""};
            return {shortcut.id, ShortcutOutcome::refused, "X error " + std::to_string(error)};
        }
        m_grabs.push_back(std::move(made));
        return {shortcut.id, ShortcutOutcome::bound, ""};
    }

    void ungrab(const Grab& grab) {
        for (const unsigned int lock : m_lock_masks) XUngrabKey(m_xdisplay, grab.keycode, grab.modifiers | lock, m_root);
    }

    static GdkFilterReturn filter(GdkXEvent* native, GdkEvent*, gpointer data) {
        auto* self = static_cast<X11KeyGrabShortcuts*>(data);
        auto* event = static_cast<XEvent*>(native);
        if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
        const unsigned int relevant = ShiftMask | ControlMask | Mod1Mask | Mod4Mask;
        for (const auto& grab : self->m_grabs) {
            // Masking drops Caps Lock and Num Lock: Control+Shift with both on has state 23, and
            // 23 & 77 leaves 5, the mask stored for Control+Shift. The first matching grab wins.
            if (event->xkey.keycode != grab.keycode || (event->xkey.state & relevant) != grab.modifiers) continue;
            // Fires on the press only; the release belongs to the same shortcut.
            if (event->type == KeyPress && self->m_fired) {
                // Copies, so the handler may alter the grabs or the stored handler while it runs.
                const std::string id = grab.id;
                auto fired = self->m_fired;
                fired(id);
            }
            return GDK_FILTER_REMOVE;
        }
        return GDK_FILTER_CONTINUE;
    }

    // Both display pointers are borrowed; the destructor releases the grabs but closes neither.
    GdkDisplay* m_display;
    Display* m_xdisplay;
    Window m_root;
    std::vector<unsigned int> m_lock_masks;
    std::vector<Grab> m_grabs;
    FiredHandler m_fired;
    bool m_filtering = false;
};

}  // namespace

std::unique_ptr<GlobalShortcutPort> make_x11_key_grab_shortcuts() {
    GdkDisplay* display = gdk_display_get_default();
    // The Xlib display can be taken only from an X11 GdkDisplay, so under Wayland the caller gets
    // null.
    if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) return nullptr;
    return std::make_unique<X11KeyGrabShortcuts>(display, GDK_DISPLAY_XDISPLAY(display));
}

}  // namespace torvel::linux_platform
