#include "app/linux/startup.hpp"
#include "core/bridge.hpp"

// The overlay takes no command-line options; its configuration is the
// environment and the settings file.
int main() {
    torvel::run_app(torvel::command_table(), torvel::find_ui_asset);
}
