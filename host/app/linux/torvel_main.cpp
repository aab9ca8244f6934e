#include "app/linux/startup.hpp"
#include "core/bridge.hpp"
#include "prism/api_key_store.hpp"

// The overlay takes no command-line options; its configuration is the
// environment and the settings file.
int main() {
    // Before any thread or child process exists.
    torvel::prism::take_api_key_variable();
    torvel::run_app(torvel::command_table(), torvel::find_ui_asset);
}
