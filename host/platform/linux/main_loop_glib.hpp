#pragma once

#include "platform/main_loop_port.hpp"

namespace torvel::linux_platform {

// The main loop is GLib's default context (GTK's in the app, a plain
// GMainLoop in the dev host); posted work runs from an idle source on it.
class GlibMainLoop final : public MainLoopPort {
public:
    void post(std::function<void()> work) override;
};

}  // namespace torvel::linux_platform
