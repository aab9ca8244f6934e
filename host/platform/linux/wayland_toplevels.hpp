#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_port.hpp"

namespace torvel::linux_platform {

// A rectangle on the compositor's desktop, in logical pixels.
struct OutputArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const OutputArea&, const OutputArea&) = default;
};

// What the compositor tells about one toplevel window.
struct ToplevelFacts {
    // Unique among the toplevels this process has seen.
    std::uint64_t id = 0;
    std::string title;
    std::string app_id;
    bool fullscreen = false;
    bool maximized = false;
    // The outputs it is shown on; empty when the compositor has not said.
    std::vector<OutputArea> outputs;
};

// The toplevel windows of a Wayland session, as the compositor lists them
// through the foreign-toplevel protocol, followed on a connection and a
// thread of their own. Queries may come from any thread.
class WaylandToplevels {
public:
    // The session's list, connected on first use; null when this is not a
    // Wayland session or the compositor offers no such list (said once in
    // the log).
    [[nodiscard]] static std::shared_ptr<WaylandToplevels> session();

    ~WaylandToplevels();
    WaylandToplevels(const WaylandToplevels&) = delete;
    WaylandToplevels& operator=(const WaylandToplevels&) = delete;

    // The toplevel the compositor reports as activated (the one with the
    // keyboard focus); absent when none is.
    [[nodiscard]] std::optional<ToplevelFacts> activated() const;

    struct Impl;

private:
    explicit WaylandToplevels(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> m_impl;
};

// How an activated toplevel reads for the full-screen test, seen from the
// overlay on `overlay_output` of `monitor`: full screen on that output, it
// covers the monitor without a caption; anywhere else, or not full screen,
// it shows a caption. A toplevel whose outputs are unknown counts as being
// on the overlay's output.
[[nodiscard]] ForegroundWindow foreground_from_toplevel(const ToplevelFacts& toplevel, const OutputArea& overlay_output,
                                                        const MonitorInfo& monitor);

}  // namespace torvel::linux_platform
