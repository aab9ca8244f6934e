#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"
#include "platform/media_port.hpp"

namespace torvel {

// The largest position whose tick count still fits a signed 64-bit integer.
inline constexpr std::uint64_t kMaxSeekPositionMs = 922337203685477;
inline constexpr std::int64_t kTicksPerMillisecond = 10000;

// Ticks to whole milliseconds, truncated; anything below one tick is 0.
[[nodiscard]] std::uint64_t ticks_to_ms(MediaTicks ticks);

// The display name of a session's application id: the text after the last
// backslash, with every trailing ".exe" removed ("C:\\x\\a.exe.exe" -> "a").
[[nodiscard]] std::string app_name_from_id(std::string_view app_id);

// none -> list -> track -> none; an unknown current mode moves to list.
[[nodiscard]] AutoRepeatMode next_repeat_mode(std::optional<AutoRepeatMode> current);

// "none", "track" or "list"; an unknown mode reads as "none".
[[nodiscard]] std::string_view repeat_mode_text(std::optional<AutoRepeatMode> mode);

struct MediaSessionInfo {
    std::string title;
    std::string artist;
    std::optional<std::string> album;
    bool is_playing = false;
    std::optional<std::string> app_name;
};

struct MediaTimeline {
    std::uint64_t position_ms = 0;
    std::uint64_t duration_ms = 0;
    bool can_seek = false;
};

struct MediaPlaybackInfo {
    std::string repeat_mode = "none";
    bool is_shuffle = false;
};

[[nodiscard]] Json to_json(const MediaSessionInfo& info);
[[nodiscard]] Json to_json(const MediaTimeline& timeline);
[[nodiscard]] Json to_json(const MediaPlaybackInfo& info);

}  // namespace torvel
