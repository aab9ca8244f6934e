/*
 * Names an audio session from the first usable source, cutting the identifier down as a view and
 * copying only the result.
 */
#include "system/session_app_name.hpp"

#include "platform/audio_port.hpp"

namespace torvel::system {

std::string app_name_from_identifier(std::string_view identifier) {
    std::string_view name = identifier;
    if (const auto slash = name.rfind('\\'); slash != std::string_view::npos) {
        name.remove_prefix(slash + 1);
    }
    // The bar is sought after the path is cut, so one further left does no harm: a|b\c.exe|1 gives
    // c.exe, then c.
    if (const auto bar = name.find('|'); bar != std::string_view::npos) {
        name = name.substr(0, bar);
    }
    constexpr std::string_view kExe = ".exe";
    // The match is case-sensitive: APP.EXE keeps its ending.
    while (name.ends_with(kExe)) {
        name.remove_suffix(kExe.size());
    }
    return std::string(name);
}

std::string session_app_name(AudioSession& session, std::uint32_t process_id) {
    // A failed query counts like an empty name and moves on to the identifier.
    if (auto display = session.display_name(); display && !display->empty() && !display->starts_with("@{")) {
        return std::move(*display);
    }
    auto identifier = session.session_identifier();
    if (!identifier) {
        return "App " + std::to_string(process_id);
    }
    return app_name_from_identifier(*identifier);
}

}  // namespace torvel::system
