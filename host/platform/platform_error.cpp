/*
 * Formats a platform error for display, padding the code to eight hex digits, so 5 becomes
 * "0x00000005".
 */
#include "platform/platform_error.hpp"

#include <cstdio>

namespace torvel {

std::string PlatformError::describe() const {
    char code_text[16];
    std::snprintf(code_text, sizeof code_text, "0x%08X", static_cast<unsigned>(code));
    if (message.empty()) {
        return code_text;
    }
    return message + " (" + code_text + ")";
}

}  // namespace torvel
