#pragma once

#include <string>
#include <string_view>

namespace torvel::windows_platform {

// Windows speaks UTF-16; the ports speak UTF-8. Unpaired surrogates in
// system text become U+FFFD, and so do malformed UTF-8 sequences going the
// other way, so no conversion ever fails.
[[nodiscard]] std::string utf8_from_wide(std::wstring_view text);
[[nodiscard]] std::wstring wide_from_utf8(std::string_view text);

}  // namespace torvel::windows_platform
