#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/command.hpp"
#include "platform/platform.hpp"
#include "platform/sim/sim_audio.hpp"
#include "platform/sim/sim_brightness.hpp"
#include "platform/sim/sim_foreground.hpp"
#include "platform/sim/sim_power.hpp"
#include "platform/sim/sim_system_info.hpp"
#include "platform/sim/sim_world.hpp"

namespace torvel::system::testing {

class DiscardEvents : public EventSink {
public:
    void emit(std::string_view, const Json&) override {}
};

// A fresh simulated world per test, with the commands run the way the bridge
// runs them: a handler, a context and decoded arguments.
class SystemCommandTest : public ::testing::Test {
protected:
    std::shared_ptr<sim::SimWorld> world = sim::make_sim_world();
    Platform platform = sim::make_sim_platform(world);
    DiscardEvents events;
    CommandContext context{platform, events, {}};

    CommandResult run(CommandHandler handler, const std::string& name, Json args = Json::object()) {
        return handler(context, CommandArgs(name, std::move(args)));
    }

    // The error text of a command that must fail (empty when it succeeded).
    std::string error_of(CommandHandler handler, const std::string& name, Json args = Json::object()) {
        auto result = run(handler, name, std::move(args));
        return result ? std::string{} : result.error();
    }

    void fail_step(const std::string& step, PlatformError error = kDeviceGone) {
        world->faults.fail(step, std::move(error));
    }

    static inline const PlatformError kDeviceGone{0x88890004, "The audio endpoint device has been unplugged."};
    static inline const std::string kDeviceGoneText = "The audio endpoint device has been unplugged. (0x88890004)";
};

}  // namespace torvel::system::testing
