// The application's command table on the simulated platform, with system
// calls scripted to hang: a command that waits on another process (the
// keyring, the chat service) never holds the main thread, and slow worker
// commands never hold up quick ones.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "core/bridge.hpp"
#include "platform/platform.hpp"
#include "platform/process_environment.hpp"
#include "platform/sim/sim_main_loop.hpp"
#include "platform/sim/sim_world.hpp"
#include "testing/test_files.hpp"

namespace torvel {
namespace {

using std::chrono::milliseconds;

class NoEvents : public EventSink {
public:
    void emit(std::string_view, const Json&) override {}
};

class Responsiveness : public ::testing::Test {
protected:
    void SetUp() override {
        environment::remove_variable("GROQ_API_KEY");
        m_folder = test_support::make_temporary_folder("torvel-responsive");
        world = sim::make_sim_world();
        platform = sim::make_sim_platform(world);
        bridge.emplace(command_table(), CommandContext{platform, events, m_folder / "TORVEL"}, runtime);
    }
    void TearDown() override {
        // Worker commands still sleeping in a scripted hang end before the runtime does.
        world->faults.clear_all();
        bridge.reset();
        std::filesystem::remove_all(m_folder);
    }

    template <typename Done>
    bool pump_until(Done done, milliseconds limit = milliseconds(10000)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (!main_loop.run_pending()) std::this_thread::sleep_for(milliseconds(1));
        }
        return true;
    }

    // Destroyed from the bottom up: the runtime joins its threads before the
    // world they may still be using goes away.
    std::filesystem::path m_folder;
    std::shared_ptr<sim::SimWorld> world;
    Platform platform;
    NoEvents events;
    sim::SimMainLoop main_loop;
    Runtime runtime{main_loop, 4};
    std::optional<Bridge> bridge;
};

TEST_F(Responsiveness, keyring_commands_leave_the_main_thread_free_while_the_keyring_is_slow) {
    struct Case {
        const char* command;
        Json args;
        const char* step;
    };
    const Case cases[] = {
        {"save_prism_api_key", {{"apiKey", "gsk_slow_keyring"}}, "key_protection.protect"},
        {"has_prism_api_key", Json::object(), "key_protection.unprotect"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        world->faults.hang(c.step, milliseconds(1500));
        std::optional<CommandResult> slow;
        bridge->invoke(c.command, c.args, [&](CommandResult r) { slow = std::move(r); });
        EXPECT_FALSE(slow.has_value()) << "the keyring call ran on the main thread";

        // A main command meanwhile answers at once.
        std::optional<CommandResult> quick;
        bridge->invoke("get_scale_factor", Json::object(), [&](CommandResult r) { quick = std::move(r); });
        ASSERT_TRUE(quick.has_value());
        EXPECT_TRUE(quick->has_value());
        EXPECT_FALSE(slow.has_value());

        ASSERT_TRUE(pump_until([&] { return slow.has_value(); }));
        ASSERT_TRUE(slow->has_value()) << slow->error();
        EXPECT_EQ(**slow, Json(true));
        world->faults.clear(c.step);
    }
}

TEST_F(Responsiveness, volume_media_and_status_commands_answer_while_more_chats_than_pool_threads_wait) {
    std::optional<CommandResult> saved;
    bridge->invoke("save_prism_api_key", {{"apiKey", "gsk_test"}}, [&](CommandResult r) { saved = std::move(r); });
    ASSERT_TRUE(pump_until([&] { return saved.has_value(); }));
    ASSERT_TRUE(saved->has_value()) << saved->error();

    world->faults.hang("http.post", milliseconds(4000));
    const Json chat = Json::parse(R"({"request":{"userMessage":"hello","conversation":[],"contextBlocks":[],
                                     "allowActions":false}})");
    int chats_answered = 0;
    for (int i = 0; i < 8; ++i) bridge->invoke("prism_chat", chat, [&](CommandResult) { ++chats_answered; });

    int quick_answered = 0;
    for (const char* quick : {"get_system_volume", "get_media_session", "get_system_stats", "get_battery_info"}) {
        bridge->invoke(quick, Json::object(), [&](CommandResult) { ++quick_answered; });
    }
    // Bounded only so a stuck run ends; the point is the order of the answers.
    EXPECT_TRUE(pump_until([&] { return quick_answered == 4; }, milliseconds(3000)));
    EXPECT_EQ(chats_answered, 0) << "the chats were not held long enough to show anything";
    EXPECT_EQ(quick_answered, 4) << "quick commands waited behind the chats";
    world->faults.clear_all();
    EXPECT_TRUE(pump_until([&] { return chats_answered == 8; }));
}

}  // namespace
}  // namespace torvel
