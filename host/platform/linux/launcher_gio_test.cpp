// Starts a real desktop entry on the private X display of
// tests/services/start-x11.sh, the way a notification's sender is opened.

#include "platform/linux/launcher_gio.hpp"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
// After the test framework, whose names X11's macros would reach into.
#include <gdk/gdkx.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "platform/linux/own_environment.hpp"

namespace torvel::linux_platform {
namespace {

namespace fs = std::filesystem;

bool display_available() {
    return std::getenv("TORVEL_SERVICES") != nullptr && std::getenv("DISPLAY") != nullptr &&
           std::getenv("XDG_DATA_HOME") != nullptr;
}

bool start_gtk() {
    static const bool started = [] {
        gdk_set_allowed_backends("x11");
        // The accessibility bridge keeps allocations GTK never frees; the leak
        // checker of the sanitizer run would count them against this test.
        g_setenv("NO_AT_BRIDGE", "1", TRUE);
        return gtk_init_check(nullptr, nullptr) != FALSE;
    }();
    return started;
}

// Writes a program that records what the shell expression `record` expands
// to, has `start` start it from a worker (as commands run) while the main
// loop turns, and returns what it recorded, or nothing if it did not start in
// time.
std::optional<std::string> launch_and_record(const std::string& name, const std::string& record,
                                             const std::function<bool(const fs::path& program)>& start) {
    const fs::path data_home = std::getenv("XDG_DATA_HOME");
    const fs::path marker = data_home / (name + ".record");
    const fs::path script = data_home / (name + ".sh");
    fs::remove(marker);
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"" << record << "\" > '" << marker.string() << ".part' && mv '"
                          << marker.string() << ".part' '" << marker.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);

    std::atomic<bool> started{false};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        started = start(script);
        finished = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((!finished || (started && !fs::exists(marker))) && std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    if (!started || !fs::exists(marker)) return std::nullopt;
    std::stringstream written;
    written << std::ifstream(marker).rdbuf();
    return written.str();
}

TEST(LaunchContext, a_started_application_gets_startup_notification_stamped_with_the_users_last_input) {
    if (!display_available()) GTEST_SKIP() << "needs the private X display of tests/services/run.sh";
    ASSERT_TRUE(start_gtk());

    // The user's last click on TORVEL's window, as GDK records it from input events.
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_realize(window);
    gdk_x11_window_set_user_time(gtk_widget_get_window(window), 424242);

    // Started by its desktop entry, the way a notification's sender is opened.
    auto launcher = make_linux_launcher_port();
    const auto startup_id = launch_and_record("torvel-front", "$DESKTOP_STARTUP_ID", [&](const fs::path& program) {
        const fs::path applications = fs::path(std::getenv("XDG_DATA_HOME")) / "applications";
        fs::create_directories(applications);
        std::ofstream(applications / "org.example.TorvelFront.desktop")
            << "[Desktop Entry]\nType=Application\nName=Torvel Front\nExec=" << program.string()
            << "\nStartupNotify=true\nNoDisplay=true\n";
        return shell_opened(launcher->open_app("org.example.TorvelFront"));
    });
    ASSERT_TRUE(startup_id.has_value());
    EXPECT_TRUE(startup_id->ends_with("_TIME424242")) << *startup_id;
    gtk_widget_destroy(window);
}

TEST(LaunchContext, a_started_application_keeps_the_users_variables_but_not_the_web_views_own) {
    if (!display_available()) GTEST_SKIP() << "needs the private X display of tests/services/run.sh";
    ASSERT_TRUE(start_gtk());
    g_unsetenv("TORVEL_PROBE_OWN");
    g_setenv("TORVEL_PROBE_USERS", "mine", TRUE);
    set_own_variable("TORVEL_PROBE_OWN", "ours");
    set_own_variable("TORVEL_PROBE_USERS", "ours");
    // This process sees its own setting; the user's stays as the user set it.
    EXPECT_STREQ(g_getenv("TORVEL_PROBE_OWN"), "ours");
    EXPECT_STREQ(g_getenv("TORVEL_PROBE_USERS"), "mine");

    // Through the context every start of the launcher goes through.
    const auto seen = launch_and_record("torvel-environment", "${TORVEL_PROBE_OWN-unset} ${TORVEL_PROBE_USERS-unset}",
                                        [](const fs::path& program) {
                                            GError* error = nullptr;
                                            GAppInfo* app = g_app_info_create_from_commandline(
                                                program.c_str(), "Torvel Environment", G_APP_INFO_CREATE_NONE, &error);
                                            if (app == nullptr) {
                                                g_clear_error(&error);
                                                return false;
                                            }
                                            GAppLaunchContext* context = make_launch_context();
                                            const gboolean launched = g_app_info_launch(app, nullptr, context, &error);
                                            g_clear_error(&error);
                                            g_object_unref(context);
                                            g_object_unref(app);
                                            return launched != FALSE;
                                        });
    ASSERT_TRUE(seen.has_value());
    EXPECT_EQ(*seen, "unset mine");
}

}  // namespace
}  // namespace torvel::linux_platform
