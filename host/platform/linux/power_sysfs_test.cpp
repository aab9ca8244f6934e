/*
 * Checks battery readings through system::get_battery_info, using supply files that the tests
 * rewrite and, for battery saver, a small bus service on its own thread. The tests share one BAT0
 * folder, so SetUp writes its basic files anew each time and a test that adds others removes them
 * itself. The service settles whether it owns its bus name before its constructor returns, so a
 * test can query it at once. Without the services or the fake tree the tests are skipped.
 */
#include "platform/linux/power_sysfs.hpp"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "platform/linux/system_services_test_support.hpp"
#include "system/battery_service.hpp"

namespace torvel::linux_platform {
namespace {

namespace fs = std::filesystem;
using system_testing::ScopedEnvironment;

void write_file(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text << '\n';
}

// A power-profiles service under the daemon's newer bus name, serving one
// fixed profile from its own thread on the private system bus.
class ProfileService {
public:
    explicit ProfileService(std::string profile) : m_profile(std::move(profile)) {
        std::promise<bool> ready;
        auto started = ready.get_future();
        m_thread = std::thread([this, &ready] { run(ready); });
        // Blocks until run has reported, which keeps the local promise alive for the thread until
        // then and makes m_loop and m_context visible here.
        m_owned = started.get();
    }
    ~ProfileService() {
        // No loop exists when the name was not obtained; the thread then ends by itself and only
        // needs joining.
        if (m_loop != nullptr) {
            // Quitting is posted to the service thread's context. A direct g_main_loop_quit could
            // come before g_main_loop_run and be lost, leaving the join below waiting forever.
            g_main_context_invoke(m_context, [](gpointer loop) {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            }, m_loop);
        }
        m_thread.join();
    }
    [[nodiscard]] bool owned() const { return m_owned; }

private:
    void run(std::promise<bool>& ready) {
        m_context = g_main_context_new();
        // Must come before the object is registered, because GDBus delivers calls in the context
        // that was the thread's default at registration.
        g_main_context_push_thread_default(m_context);
        GError* error = nullptr;
        // A connection of its own, apart from the shared one the power port gets from
        // g_bus_get_sync.
        GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
            std::getenv("DBUS_SYSTEM_BUS_ADDRESS"),
            static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                              G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        GDBusNodeInfo* node = g_dbus_node_info_new_for_xml(
            "<node><interface name='org.freedesktop.UPower.PowerProfiles'>"
            "<property name='ActiveProfile' type='s' access='read'/></interface></node>",
            nullptr);
        static const GDBusInterfaceVTable vtable = {
            nullptr,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GError**, gpointer self) {
                return g_variant_new_string(static_cast<ProfileService*>(self)->m_profile.c_str());
            },
            nullptr, {}};
        bool owned = false;
        if (bus != nullptr) {
            // Registered before the name is requested, so whoever finds the name also finds the
            // object.
            g_dbus_connection_register_object(bus, "/org/freedesktop/UPower/PowerProfiles", node->interfaces[0],
                                              &vtable, this, nullptr, nullptr);
            GVariant* reply = g_dbus_connection_call_sync(
                bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                g_variant_new("(su)", "org.freedesktop.UPower.PowerProfiles", 4u), G_VARIANT_TYPE("(u)"),
                G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr);
            if (reply != nullptr) {
                guint32 result = 0;
                g_variant_get(reply, "(u)", &result);
                // In the D-Bus protocol a reply of 1 means this connection is now the primary
                // owner of the name.
                owned = result == 1;
                g_variant_unref(reply);
            }
        }
        g_clear_error(&error);
        // Created before the result is announced, so the destructor can rely on m_loop being set
        // whenever the name is owned.
        if (owned) m_loop = g_main_loop_new(m_context, FALSE);
        ready.set_value(owned);
        if (m_loop != nullptr) {
            g_main_loop_run(m_loop);
            g_main_loop_unref(m_loop);
        }
        if (bus != nullptr) {
            // Closing the connection gives up the bus name, so later queries no longer reach this
            // profile.
            g_dbus_connection_close_sync(bus, nullptr, nullptr);
            g_object_unref(bus);
        }
        g_dbus_node_info_unref(node);
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }

    std::string m_profile;
    std::thread m_thread;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    bool m_owned = false;
};

// Runs against the fake power supplies of tests/services/start-sysfs.sh and
// the power-profiles daemon ("balanced") of start-power-profiles.sh.
class SysfsPower : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tree = std::getenv("TORVEL_TEST_SYSFS");
        if (!system_testing::services_running() || tree == nullptr) {
            GTEST_SKIP() << "needs the fake device tree of tests/services/run.sh";
        }
        m_tree = fs::path(tree);
        m_supplies = m_tree / "class" / "power_supply";
        m_root.emplace("TORVEL_SYSFS_ROOT", tree);
        write_file(m_supplies / "BAT0" / "status", "Charging");
        write_file(m_supplies / "BAT0" / "capacity", "57");
        write_file(m_supplies / "BAT0" / "present", "1");
    }

    // The expectation does not stop the test, so a failed query yields a default state instead of
    // reading a value that is not there.
    system::BatteryState battery() {
        auto state = system::get_battery_info(m_port.get());
        EXPECT_TRUE(state) << state.error();
        return state.value_or(system::BatteryState{});
    }

    fs::path m_tree;
    fs::path m_supplies;
    // Optional, so the variable is set only after the skip checks have passed.
    std::optional<ScopedEnvironment> m_root;
    // The port calls sysfs_root on each query, so it can be built here, before SetUp sets the
    // variable.
    std::shared_ptr<PowerPort> m_port = make_linux_power_port();
};

TEST_F(SysfsPower, reads_the_system_battery_and_skips_device_batteries) {
    const auto state = battery();
    EXPECT_TRUE(state.has_battery);
    EXPECT_EQ(state.percent, 57u);
    EXPECT_TRUE(state.is_charging);
    EXPECT_FALSE(state.is_battery_saver);  // the daemon's profile is "balanced"
}

TEST_F(SysfsPower, computes_the_charge_when_the_driver_gives_no_capacity) {
    // Without this file the port falls back to the energy pair: 21000000 of 50000000 is 42
    // percent.
    fs::remove(m_supplies / "BAT0" / "capacity");
    write_file(m_supplies / "BAT0" / "energy_now", "21000000");
    write_file(m_supplies / "BAT0" / "energy_full", "50000000");
    write_file(m_supplies / "BAT0" / "status", "Discharging");
    const auto state = battery();
    // SetUp does not clear the energy files, so they must go here; their absence also sets up the
    // last two checks.
    fs::remove(m_supplies / "BAT0" / "energy_now");
    fs::remove(m_supplies / "BAT0" / "energy_full");
    EXPECT_EQ(state.percent, 42u);
    EXPECT_FALSE(state.is_charging);

    // Neither capacity nor charge figures: the charge cannot be told.
    EXPECT_EQ(battery().percent, 0u);
    // An unknown charge is reported as 0, so has_battery is what tells it from having no battery.
    EXPECT_TRUE(battery().has_battery);
}

TEST_F(SysfsPower, an_empty_slot_or_no_supplies_means_no_battery) {
    write_file(m_supplies / "BAT0" / "present", "0");
    EXPECT_FALSE(battery().has_battery);
    // This folder has no class/power_supply inside, so the port's directory walk ends in "not
    // found", which it takes as no supplies.
    const fs::path empty = fs::temp_directory_path() / "torvel-no-supplies";
    fs::create_directories(empty);
    ScopedEnvironment root("TORVEL_SYSFS_ROOT", empty.string());
    const auto state = battery();
    EXPECT_FALSE(state.has_battery);
    EXPECT_EQ(state.percent, 0u);
    fs::remove_all(empty);
}

TEST_F(SysfsPower, the_power_saver_profile_turns_battery_saver_on) {
    // The port asks this service's name before net.hadess.PowerProfiles, so "power-saver" is read
    // even while a daemon answers "balanced" under the older name.
    ProfileService saver("power-saver");
    ASSERT_TRUE(saver.owned());
    EXPECT_TRUE(battery().is_battery_saver);
}

}  // namespace
}  // namespace torvel::linux_platform
