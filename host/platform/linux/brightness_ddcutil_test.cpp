/*
 * Tests how DDC/CI displays are matched to the monitor in use. The first test feeds made-up
 * display lists to target_ddc_displays() and needs no hardware. The second publishes an EDID on a
 * private X display and checks that monitor_edid_for() finds it, then removes it again.
 */
#include "platform/linux/brightness_ddcutil.hpp"

#include <gtest/gtest.h>
// After the test framework, whose names X11's macros (None, Status) would reach into.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include <cstdlib>

namespace torvel::linux_platform {
namespace {

// Builds a 128-byte block that differs between calls only in byte 12, which is enough because
// EDIDs are compared whole.
Edid edid_of(std::uint8_t serial) {
    Edid edid(128, 0);
    edid[0] = 0x00;
    for (int i = 1; i < 7; ++i) edid[i] = 0xFF;
    edid[12] = serial;
    return edid;
}

TEST(DdcDisplays, the_fallback_works_on_the_displays_of_the_target_monitor_that_answer) {
    const Edid left = edid_of(1);
    const Edid right = edid_of(2);
    // The library lists a display that cannot answer DDC/CI (number -1) first.
    const std::vector<DdcDisplay> displays = {{-1, right}, {1, left}, {2, right}};
    const struct {
        const char* what;
        std::optional<Edid> target;
        std::vector<std::size_t> chosen;
    } cases[] = {
        {"the foreground window's monitor", right, {2}},
        {"another monitor", left, {1}},
        {"a monitor without DDC/CI (a laptop panel)", edid_of(9), {}},
        {"no display server to ask", std::nullopt, {1, 2}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(target_ddc_displays(displays, c.target), c.chosen) << c.what;
    }
    // Numbers 0 and -1 are both below 1, so neither display counts as answering, even with no
    // target to match.
    EXPECT_EQ(target_ddc_displays({{0, left}, {-1, right}}, std::nullopt), std::vector<std::size_t>{}) << "none answers";
}

// Reads the monitor identity from the private X display of tests/services/run.sh,
// whose one output is given an EDID here the way a real monitor's driver publishes it.
TEST(MonitorEdid, the_monitor_holding_a_window_is_known_by_its_published_edid) {
    if (!std::getenv("TORVEL_SERVICES") || !std::getenv("DISPLAY")) {
        GTEST_SKIP() << "needs the private X display of tests/services/run.sh";
    }
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window root = DefaultRootWindow(display);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    ASSERT_NE(resources, nullptr);
    ASSERT_GT(resources->noutput, 0);
    // The output id is a plain number, so it can be used after the resources are freed.
    const RROutput output = resources->outputs[0];
    XRRFreeScreenResources(resources);
    const Edid published = edid_of(7);
    XRRChangeOutputProperty(display, output, XInternAtom(display, RR_PROPERTY_RANDR_EDID, False), XA_INTEGER, 8,
                            PropModeReplace, published.data(), static_cast<int>(published.size()));
    // monitor_edid_for() is not given this connection, so the server must have handled the change
    // before the lookup.
    XSync(display, False);

    EXPECT_EQ(monitor_edid_for(ScreenRect{100, 100, 640, 480}), published) << "a window on the monitor";
    EXPECT_EQ(monitor_edid_for(ScreenRect{50000, 50000, 10, 10}), published) << "a window on no monitor: the primary";
    EXPECT_EQ(monitor_edid_for(std::nullopt), published) << "no window: the primary";

    // Removing the property sets up the last check and also keeps the made-up EDID from staying on
    // the shared display.
    XRRDeleteOutputProperty(display, output, XInternAtom(display, RR_PROPERTY_RANDR_EDID, False));
    XSync(display, False);
    EXPECT_EQ(monitor_edid_for(ScreenRect{100, 100, 640, 480}), std::nullopt) << "an output without an EDID";
    XCloseDisplay(display);
}

}  // namespace
}  // namespace torvel::linux_platform
