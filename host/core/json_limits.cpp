#include "core/json_limits.hpp"

#include <fmt/format.h>

namespace torvel {

std::optional<std::string> json_limit_problem(std::string_view text, JsonLimits limits) {
    if (text.size() > limits.max_bytes) {
        return fmt::format("the JSON text is {} bytes long, more than the {} bytes allowed", text.size(),
                           limits.max_bytes);
    }
    std::size_t depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                in_string = false;
            }
            continue;
        }
        switch (c) {
            case '"':
                in_string = true;
                break;
            case '[':
            case '{':
                if (++depth > limits.max_depth) {
                    return fmt::format("the JSON text nests deeper than {} levels", limits.max_depth);
                }
                break;
            case ']':
            case '}':
                // Unbalanced closers are the parser's to report.
                if (depth > 0) --depth;
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

}  // namespace torvel
