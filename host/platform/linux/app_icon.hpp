#pragma once

#include <optional>
#include <string>

namespace torvel::linux_platform {

// Where the application's icon was found.
struct ApplicationIcon {
    std::string name;        // the icon theme name, "torvel"
    std::string theme_path;  // an extra folder it was found in, or empty for the installed themes
};

// Makes the application's icon the default icon of every window and answers
// where it was found, or nothing when the application has no icon here.
// The installed icon themes are searched first, then the icons next to an
// installation in another prefix, then the icons of the source tree (a build
// that was never installed). Main thread only; needs GTK initialised.
[[nodiscard]] std::optional<ApplicationIcon> use_application_icon();

}  // namespace torvel::linux_platform
