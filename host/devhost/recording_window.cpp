#include "devhost/recording_window.hpp"

#include "platform/sim/sim_window.hpp"

namespace torvel::devhost {

namespace {

struct RecordingWindow {
    sim::SimFaults faults;
    sim::SimWindow window{faults};
};

}  // namespace

std::shared_ptr<WindowPort> make_recording_window() {
    auto owner = std::make_shared<RecordingWindow>();
    return std::shared_ptr<WindowPort>(owner, &owner->window);
}

}  // namespace torvel::devhost
