/*
 * Checks that a CapabilitiesWatch probes the platform without holding up the command, emits a
 * record when the outcome changes, and supplies that record as the command's answer while it
 * lives. The tests inject faults into the simulated world, start a watch, and block on a recording
 * event sink until the n-th record arrives. The sink is a fixture member, so it outlives the watch
 * that each test holds as a local.
 */
#include "system/capabilities_watch.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>

#include "system/system_commands.hpp"
#include "system/system_test_fixture.hpp"

namespace torvel::system::testing {
namespace {

using namespace std::chrono_literals;

class RecordedRecords final : public EventSink {
public:
    void emit(std::string_view name, const Json& payload) override {
        std::lock_guard lock(m_mutex);
        // Other events are not stored, so n in wait_for counts capability records alone. They
        // still wake the waiter, which then checks the size again.
        if (name == "capabilities-changed") m_records.push_back(payload);
        m_changed.notify_all();
    }

    // Waits for the n-th emitted record.
    std::optional<Json> wait_for(std::size_t n, std::chrono::milliseconds limit = 10s) {
        std::unique_lock lock(m_mutex);
        // n counts from 1, as n - 1 is the index read below. The predicate also covers a record
        // that arrived before the wait began, and a timeout gives nullopt, so a test fails rather
        // than hangs.
        if (!m_changed.wait_for(lock, limit, [&] { return m_records.size() >= n; })) return std::nullopt;
        return m_records[n - 1];
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<Json> m_records;
};

class CapabilitiesWatchTest : public SystemCommandTest {
protected:
    Json answer() { return run(get_platform_capabilities, "get_platform_capabilities").value(); }
    RecordedRecords records;
};

TEST_F(CapabilitiesWatchTest, a_facility_that_never_answers_does_not_hold_up_the_command) {
    // The power facility takes seconds to answer, as a display detection can.
    world->faults.hang("power.status", 2s, /*once=*/true);
    CapabilitiesWatch watch(platform, records, 50ms);

    // The command is what the main thread runs; it answers at once with what is known.
    auto asked = std::async(std::launch::async, [&] { return answer(); });
    ASSERT_EQ(asked.wait_for(5s), std::future_status::ready) << "the command waited for the probe";
    const Json record = asked.get();
    EXPECT_EQ(record["platform"], "sim");
    // The same field is true once the probe has ended, so false here shows that the answer was
    // given before that.
    EXPECT_FALSE(record["battery"].get<bool>());
    EXPECT_FALSE(watch.latest().has_value());

    // Once the facility answered, the page is told.
    auto probed = records.wait_for(1);
    ASSERT_TRUE(probed);
    EXPECT_TRUE((*probed)["battery"].get<bool>());
    EXPECT_EQ(answer(), *probed);
}

TEST_F(CapabilitiesWatchTest, a_service_that_comes_up_late_becomes_usable_and_one_that_goes_away_turns_off) {
    // The fault is set before the watch exists, so that the first probe already meets it.
    fail_step("audio.create_enumerator");
    CapabilitiesWatch watch(platform, records, 20ms);
    auto first = records.wait_for(1);
    ASSERT_TRUE(first);
    EXPECT_FALSE((*first)["audioDevices"].get<bool>());
    EXPECT_TRUE((*first)["battery"].get<bool>());
    EXPECT_EQ(answer(), *first);

    // The sound server starts: the next probe finds it and says so once.
    world->faults.clear("audio.create_enumerator");
    auto second = records.wait_for(2);
    ASSERT_TRUE(second);
    EXPECT_TRUE((*second)["audioDevices"].get<bool>());
    EXPECT_TRUE((*second)["perAppMixer"].get<bool>());
    EXPECT_EQ(answer(), *second);

    fail_step("power.status");
    // A probe without a change must emit nothing: a repeat of the second record would take third
    // place with battery still true.
    auto third = records.wait_for(3);
    ASSERT_TRUE(third);
    EXPECT_FALSE((*third)["battery"].get<bool>());
    EXPECT_TRUE((*third)["audioDevices"].get<bool>());
}

TEST_F(CapabilitiesWatchTest, without_a_watch_the_command_probes_itself) {
    fail_step("power.status");
    EXPECT_FALSE(answer()["battery"].get<bool>());
    {
        CapabilitiesWatch watch(platform, records, 20ms);
        ASSERT_TRUE(records.wait_for(1));
    }
    // The last record of the ended watch said battery false, so true here proves a fresh probe.
    world->faults.clear("power.status");
    EXPECT_TRUE(answer()["battery"].get<bool>());
}

}  // namespace
}  // namespace torvel::system::testing
