#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvel {
class AudioSession;
}

namespace torvel::system {

// The executable name inside a session identifier: the part after the last
// backslash, cut before the first "|", with every trailing ".exe" removed.
[[nodiscard]] std::string app_name_from_identifier(std::string_view identifier);

// The name the mixer shows for a session: its display name unless that is
// empty or an indirect resource reference ("@{..."), else the name inside its
// identifier, else "App {pid}".
[[nodiscard]] std::string session_app_name(AudioSession& session, std::uint32_t process_id);

}  // namespace torvel::system
