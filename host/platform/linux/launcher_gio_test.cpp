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
#include <sstream>
#include <thread>

namespace torvel::linux_platform {
namespace {

namespace fs = std::filesystem;

bool display_available() {
    return std::getenv("TORVEL_SERVICES") != nullptr && std::getenv("DISPLAY") != nullptr &&
           std::getenv("XDG_DATA_HOME") != nullptr;
}

TEST(LaunchContext, a_started_application_gets_startup_notification_stamped_with_the_users_last_input) {
    if (!display_available()) GTEST_SKIP() << "needs the private X display of tests/services/run.sh";
    gdk_set_allowed_backends("x11");
    // The accessibility bridge keeps allocations GTK never frees; the leak
    // checker of the sanitizer run would count them against this test.
    g_setenv("NO_AT_BRIDGE", "1", TRUE);
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));

    // The user's last click on TORVEL's window, as GDK records it from input events.
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_widget_realize(window);
    gdk_x11_window_set_user_time(gtk_widget_get_window(window), 424242);

    // An application that writes down the startup id it was given.
    const fs::path data_home = std::getenv("XDG_DATA_HOME");
    const fs::path marker = data_home / "torvel-front-startup-id";
    const fs::path script = data_home / "torvel-front.sh";
    fs::remove(marker);
    fs::create_directories(data_home / "applications");
    std::ofstream(script) << "#!/bin/sh\nprintf '%s' \"$DESKTOP_STARTUP_ID\" > '" << marker.string() << ".part' && mv '"
                          << marker.string() << ".part' '" << marker.string() << "'\n";
    fs::permissions(script, fs::perms::owner_all);
    std::ofstream(data_home / "applications" / "org.example.TorvelFront.desktop")
        << "[Desktop Entry]\nType=Application\nName=Torvel Front\nExec=" << script.string()
        << "\nStartupNotify=true\nNoDisplay=true\n";

    // Commands run on workers; the context is made on the main loop meanwhile.
    auto launcher = make_linux_launcher_port();
    std::atomic<ShellCode> code{0};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        code = launcher->open_app("org.example.TorvelFront");
        finished = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while ((!finished || !fs::exists(marker)) && std::chrono::steady_clock::now() < deadline) {
        g_main_context_iteration(nullptr, FALSE);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    worker.join();
    ASSERT_TRUE(shell_opened(code.load())) << code.load();
    ASSERT_TRUE(fs::exists(marker));
    std::stringstream startup_id;
    startup_id << std::ifstream(marker).rdbuf();
    EXPECT_TRUE(startup_id.str().ends_with("_TIME424242")) << startup_id.str();
    gtk_widget_destroy(window);
}

}  // namespace
}  // namespace torvel::linux_platform
