#include "media/media_records.hpp"

namespace torvel {

std::uint64_t ticks_to_ms(MediaTicks ticks) {
    if (ticks < 1) {
        return 0;
    }
    return static_cast<std::uint64_t>(ticks / kTicksPerMillisecond);
}

std::string app_name_from_id(std::string_view app_id) {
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
    return AutoRepeatMode::list;
}

std::string_view repeat_mode_text(std::optional<AutoRepeatMode> mode) {
    if (mode == AutoRepeatMode::list) return "list";
    if (mode == AutoRepeatMode::track) return "track";
    return "none";
}

std::string repair_text(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char lead = byte(i);
        std::size_t length = 0;
        std::uint32_t low = 0;
        if (lead < 0x80) {
            out.push_back(static_cast<char>(lead));
            ++i;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            low = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            low = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            low = 0x10000;
        }
        bool valid = length > 0 && i + length <= text.size();
        std::uint32_t code = valid ? (lead & (0x7F >> length)) : 0;
        for (std::size_t k = 1; valid && k < length; ++k) {
            const unsigned char next = byte(i + k);
            if ((next & 0xC0) != 0x80) {
                valid = false;
            } else {
                code = (code << 6) | (next & 0x3F);
            }
        }
        // Overlong forms, surrogates and values beyond U+10FFFF are broken too.
        if (valid && (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))) {
            valid = false;
        }
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out.append("\xEF\xBF\xBD");
            ++i;
        }
    }
    return out;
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
