/*
 * Finds the monitor a window is on by comparing its rectangle with the area each lit RandR output
 * shows, then reads that output's EDID. The foreground variant takes the rectangle from
 * query_active_window() and hands it to the general one, which opens its own Xlib connection for
 * the call and closes it on return. Failures are not told apart: each ends in an empty result or
 * in the fallback output.
 */
#include "platform/linux/x11_monitor_edid.hpp"

// Before the X11 headers, whose macros (None, Success) would reach into it.
#include "platform/linux/x11_active_window.hpp"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <memory>

namespace torvel::linux_platform {

namespace {

struct DisplayClose {
    void operator()(Display* display) const { XCloseDisplay(display); }
};

// Shared area in square pixels, 0 when the rectangles merely touch. Sums are 64-bit because x plus
// width can exceed 32 bits. A 200x100 window at x 1900 on a 1920x1080 picture at the origin shares
// (1920 - 1900) * 100 = 2000.
std::int64_t overlap(const ScreenRect& a, const ScreenRect& b) {
    const std::int64_t left = std::max<std::int64_t>(a.x, b.x);
    const std::int64_t top = std::max<std::int64_t>(a.y, b.y);
    const std::int64_t right = std::min<std::int64_t>(std::int64_t{a.x} + a.width, std::int64_t{b.x} + b.width);
    const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{a.y} + a.height, std::int64_t{b.y} + b.height);
    return right > left && bottom > top ? (right - left) * (bottom - top) : 0;
}

std::optional<Edid> output_edid(Display* display, RROutput output) {
    // True means look up only: if the atom does not exist on this server, no output can carry the
    // property.
    const Atom edid_atom = XInternAtom(display, RR_PROPERTY_RANDR_EDID, True);
    if (edid_atom == None) return std::nullopt;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    // The base block is what DDC/CI displays are matched by; 128 bytes are 32 longs.
    const int status = XRRGetOutputProperty(display, output, edid_atom, 0, 32, False, False, AnyPropertyType, &type,
                                            &format, &count, &remaining, &data);
    std::optional<Edid> edid;
    // With format 8 the count is in bytes, so this rejects a missing or truncated block before 128
    // bytes are copied.
    if (status == Success && data != nullptr && format == 8 && count >= 128) edid = Edid(data, data + 128);
    if (data != nullptr) XFree(data);
    return edid;
}

}  // namespace

std::optional<Edid> monitor_edid_for(const std::optional<ScreenRect>& window) {
    std::unique_ptr<Display, DisplayClose> display(XOpenDisplay(nullptr));
    if (!display) return std::nullopt;
    int event_base = 0;
    int error_base = 0;
    if (!XRRQueryExtension(display.get(), &event_base, &error_base)) return std::nullopt;
    const Window root = DefaultRootWindow(display.get());
    // The "Current" call returns the configuration the server already holds, without probing the
    // hardware again.
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display.get(), root);
    if (resources == nullptr) return std::nullopt;

    const RROutput primary = XRRGetOutputPrimary(display.get(), root);
    RROutput best = None;
    RROutput first_lit = None;
    std::int64_t best_overlap = 0;
    for (int i = 0; i < resources->noutput; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(display.get(), resources, resources->outputs[i]);
        if (output == nullptr) continue;
        // A connected output without a CRTC is switched off and has no picture to compare.
        if (output->connection == RR_Connected && output->crtc != None) {
            if (first_lit == None) first_lit = resources->outputs[i];
            if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display.get(), resources, output->crtc)) {
                const ScreenRect picture{crtc->x, crtc->y, crtc->width, crtc->height};
                // Strictly greater, so mirrored outputs with equal overlap keep the first one, and
                // an output sharing nothing is not picked.
                if (window && overlap(*window, picture) > best_overlap) {
                    best_overlap = overlap(*window, picture);
                    best = resources->outputs[i];
                }
                XRRFreeCrtcInfo(crtc);
            }
        }
        XRRFreeOutputInfo(output);
    }
    // The chosen outputs are plain ids, so they stay usable after the list is freed.
    XRRFreeScreenResources(resources);
    // As the system does for a window on no monitor: the primary one (any lit one when none is marked).
    if (best == None) best = primary != None ? primary : first_lit;
    if (best == None) return std::nullopt;
    return output_edid(display.get(), best);
}

// A failed query and a desktop without an active window both leave the rectangle empty, which
// leads to the primary monitor.
std::optional<Edid> foreground_monitor_edid() {
    std::optional<ScreenRect> window;
    if (auto active = query_active_window(); active && *active) {
        window = ScreenRect{(*active)->x, (*active)->y, (*active)->width, (*active)->height};
    }
    return monitor_edid_for(window);
}

}  // namespace torvel::linux_platform
