/*
 * Pure conversions between platform media values and what the commands answer: ticks to
 * milliseconds, application ids to names, the repeat cycle and the JSON forms. They keep no state
 * and report no errors; odd input gives a fallback value.
 */
#include "media/media_records.hpp"

namespace torvel {

std::uint64_t ticks_to_ms(MediaTicks ticks) {
    // A negative count would otherwise wrap in the unsigned result: -50000 ticks would become -5
    // and then a huge number.
    if (ticks < 1) {
        return 0;
    }
    return static_cast<std::uint64_t>(ticks / kTicksPerMillisecond);
}

std::string app_name_from_id(std::string_view app_id) {
    // An id that ends in a backslash leaves an empty name.
    if (auto slash = app_id.rfind('\\'); slash != std::string_view::npos) {
        app_id.remove_prefix(slash + 1);
    }
    constexpr std::string_view kSuffix = ".exe";
    while (app_id.ends_with(kSuffix)) {
        app_id.remove_suffix(kSuffix.size());
    }
    return std::string(app_id);
}

AutoRepeatMode next_repeat_mode(std::optional<AutoRepeatMode> current) {
    if (!current) {
        return AutoRepeatMode::list;
    }
    switch (*current) {
        case AutoRepeatMode::none:
            return AutoRepeatMode::list;
        case AutoRepeatMode::list:
            return AutoRepeatMode::track;
        case AutoRepeatMode::track:
            return AutoRepeatMode::none;
    }
    // Reached only by a value that matches none of the cases; it is treated like an unknown mode.
    return AutoRepeatMode::list;
}

std::string_view repeat_mode_text(std::optional<AutoRepeatMode> mode) {
    // An empty optional equals neither mode, so it falls through to "none".
    if (mode == AutoRepeatMode::list) return "list";
    if (mode == AutoRepeatMode::track) return "track";
    return "none";
}

Json to_json(const MediaSessionInfo& info) {
    Json out = Json::object();
    out["title"] = info.title;
    out["artist"] = info.artist;
    out["album"] = info.album ? Json(*info.album) : Json(nullptr);
    out["is_playing"] = info.is_playing;
    out["app_name"] = info.app_name ? Json(*info.app_name) : Json(nullptr);
    return out;
}

Json to_json(const MediaTimeline& timeline) {
    Json out = Json::object();
    out["position_ms"] = timeline.position_ms;
    out["duration_ms"] = timeline.duration_ms;
    out["can_seek"] = timeline.can_seek;
    return out;
}

Json to_json(const MediaPlaybackInfo& info) {
    Json out = Json::object();
    out["repeat_mode"] = info.repeat_mode;
    out["is_shuffle"] = info.is_shuffle;
    return out;
}

}  // namespace torvel
