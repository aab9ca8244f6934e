#pragma once

#include <cstddef>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace torvel {

// Every JSON text the host reads from outside (command requests, the settings
// and backup files, chat responses, scenario files) passes this check before
// it is parsed. Building, copying, comparing and writing a value all recurse
// once per nesting level, so a text nested a few hundred thousand levels deep
// would overflow the stack; real inputs stay within a few dozen levels.
inline constexpr std::size_t kJsonDepthLimit = 128;

// The largest real command request is a settings save carrying a 2 MB logo
// as a data URL (about 2.8 MB of text).
inline constexpr std::size_t kRequestSizeLimit = 4 * 1024 * 1024;

struct JsonLimits {
    std::size_t max_bytes;
    std::size_t max_depth = kJsonDepthLimit;
};

// Why `text` may not be parsed, or nothing when it is within the limits. The
// scan counts brackets outside strings and builds nothing; syntax errors are
// left to the parser.
[[nodiscard]] std::optional<std::string> json_limit_problem(std::string_view text, JsonLimits limits);

// Called with each key of the outermost object as it streams past; the
// parsed value keeps only the last of two equal keys, so readers that refuse
// repeats look here.
using TopLevelKeyListener = std::function<void(const std::string& key)>;

// Checks `text` against the limits and parses it, without throwing. A text
// that fails answers the limit problem or the parser's own description
// ("parse error at line 1, column 2: syntax error while parsing value - ...",
// also "number overflow parsing '1e400'") without the parser's internal id.
[[nodiscard]] std::expected<Json, std::string> read_json_text(std::string_view text, JsonLimits limits,
                                                              const TopLevelKeyListener& on_top_level_key = {});

}  // namespace torvel
