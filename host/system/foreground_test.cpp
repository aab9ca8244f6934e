/*
 * Runs the foreground command against a simulated window and checks the JSON it answers. A test
 * first sets the window in the simulated world and then runs the command, so the title cut, the
 * choice of process name and the wire form are covered together. Comparing dumped text also pins
 * the order of the fields.
 */
#include <gtest/gtest.h>

#include "system/system_commands.hpp"
#include "system/system_test_fixture.hpp"

namespace torvel::system::testing {
namespace {

using sim::SimForegroundWindow;

class ForegroundCommand : public SystemCommandTest {
protected:
    // value() throws when the command returned an error, which fails the test.
    Json get() { return run(get_foreground_app, "get_foreground_app").value(); }
};

TEST_F(ForegroundCommand, keeps_the_first_140_characters_of_a_long_title) {
    std::string title;
    // The 150 letters take 300 bytes. A cut at 140 bytes would leave 70 of them, so the expected
    // 140 letters show that characters are counted.
    for (int i = 0; i < 150; ++i) title += "é";  // two bytes each
    for (int i = 0; i < 150; ++i) title += "x";
    world->foreground->set_window(SimForegroundWindow{title, 7, "/opt/editor/bin/editor"});
    const auto app = get();
    std::string expected;
    for (int i = 0; i < 140; ++i) expected += "é";
    EXPECT_EQ(app["title"], expected);
    EXPECT_EQ(app["processName"], "editor");
}

TEST_F(ForegroundCommand, reports_what_it_can_read) {
    // The window's fields are title, process id, image path and application id. Id 0 means no
    // known process, so the path given with it is ignored; id 9 without a path stays nameless even
    // though an application id is there.
    const struct {
        std::optional<SimForegroundWindow> window;
        const char* expected;
    } cases[] = {
        {std::nullopt, R"({"title":"","processName":"","available":false})"},
        {SimForegroundWindow{"Admin console", 4, std::nullopt},
         R"({"title":"Admin console","processName":"","available":true})"},
        {SimForegroundWindow{"", 0, "/usr/bin/x"}, R"({"title":"","processName":"","available":true})"},
        {SimForegroundWindow{"Doc", 9, R"(C:\Program Files\Office\WINWORD.EXE)"},
         R"({"title":"Doc","processName":"WINWORD.EXE","available":true})"},
        {SimForegroundWindow{"Broken \xFF title", 9, "app"},
         "{\"title\":\"Broken \xEF\xBF\xBD title\",\"processName\":\"app\",\"available\":true}"},
        // Where no process is known (Wayland), the application id names it.
        {SimForegroundWindow{"Movie", 0, std::nullopt, "org.example.Player"},
         R"({"title":"Movie","processName":"org.example.Player","available":true})"},
        {SimForegroundWindow{"Movie", 9, "/usr/bin/player", "org.example.Player"},
         R"({"title":"Movie","processName":"player","available":true})"},
        {SimForegroundWindow{"Movie", 9, std::nullopt, "org.example.Player"},
         R"({"title":"Movie","processName":"","available":true})"},
    };
    for (const auto& c : cases) {
        world->foreground->set_window(c.window);
        EXPECT_EQ(get().dump(), c.expected);
    }
}

TEST_F(ForegroundCommand, a_process_that_cannot_be_queried_leaves_the_name_empty) {
    world->foreground->set_window(SimForegroundWindow{"Setup", 12, "/usr/bin/setup"});
    // The window does have an image path, so the empty name can only come from this failure.
    fail_step("foreground.process_image", PlatformError{0x80070005, "Access is denied."});
    EXPECT_EQ(get().dump(), R"({"title":"Setup","processName":"","available":true})");
}

}  // namespace
}  // namespace torvel::system::testing
