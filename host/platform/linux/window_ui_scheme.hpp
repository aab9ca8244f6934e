#pragma once

#include <webkit2/webkit2.h>

#include <string_view>

#include "platform/linux/window_shell.hpp"

namespace torvel::linux_platform {

// The scheme and origin the embedded UI is served from.
inline constexpr const char* kUiScheme = "torvel";
inline constexpr const char* kUiIndexUri = "torvel://app/index.html";
inline constexpr std::string_view kUiOrigin = "torvel://app";

// Serves `find_asset`'s files on the UI scheme, each with the page's
// content security policy as a response header; unknown paths answer 404.
void register_ui_scheme(WebKitWebContext* context, UiAssetFinder find_asset);

}  // namespace torvel::linux_platform
