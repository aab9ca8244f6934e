#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "settings/app_settings.hpp"

namespace torvel {

// No real settings file comes near this: the largest is a few megabytes,
// when it carries a logo.
inline constexpr std::size_t kSettingsTextSizeLimit = 8 * 1024 * 1024;

// Reads the settings file's text by the reading rules. Besides what
// decode_settings rejects, the same key twice in one object and text that is
// not exactly one JSON object fail, and so does text past the size or
// nesting limits. The failure is the reader's description
// followed by where it stopped: "duplicate field `opacity` at line 4 column 14".
[[nodiscard]] std::expected<AppSettings, std::string> read_settings_text(std::string_view text);

// The 1-based line and the column (bytes since the line began) after the
// first `consumed` bytes of `text`.
struct TextPosition {
    std::size_t line = 1;
    std::size_t column = 0;
};
[[nodiscard]] TextPosition position_after(std::string_view text, std::size_t consumed);

}  // namespace torvel
