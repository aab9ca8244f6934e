#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace torvel {

// The policy under which the page runs, sent with every document the host serves.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self'; img-src 'self' data: blob:; style-src 'self' 'unsafe-inline'; script-src 'self'; "
    "connect-src 'self';";

// One file of the built UI, embedded in the executable at build time.
struct UiAsset {
    std::string_view bytes;
    std::string_view content_type;
};

// Looks up an embedded UI file by its URL path ("/" is "/index.html"). The
// bytes live as long as the process. Absent for unknown paths and for any
// path that tries to leave the UI's own folder.
[[nodiscard]] std::optional<UiAsset> find_ui_asset(std::string_view path);

// The Content-Type header value for a file name, by its extension.
[[nodiscard]] std::string_view content_type_for(std::string_view path);

// The embedded resource name for a URL path, or absent when the path is not
// one the UI could have produced (empty segments, "..", backslashes, NUL).
// The query string and fragment are dropped first.
[[nodiscard]] std::optional<std::string> ui_resource_name(std::string_view path);

}  // namespace torvel
