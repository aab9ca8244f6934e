/*
 * Adapts the media services to the command interface: each handler calls one service function with
 * the context's platform and turns its result into JSON or an error text. Most go through
 * answer(); the others have a result that needs a different mapping. Only seeking reads an
 * argument.
 */
#include "media/media_commands.hpp"

#include "media/album_art_service.hpp"
#include "media/media_session_service.hpp"

namespace torvel {

namespace {

// Maps a service result to a command result, passing the error text on unchanged.
template <typename T>
CommandResult answer(MediaResult<T> result) {
    if (!result) {
        return std::unexpected(std::move(result.error()));
    }
    // Chosen at compile time, so a bool result needs no to_json overload.
    if constexpr (std::is_same_v<T, bool>) {
        return Json(*result);
    } else {
        return to_json(*result);
    }
}

}  // namespace

CommandResult get_media_session(CommandContext& context, const CommandArgs&) {
    auto info = read_media_session(context.platform);
    if (!info) {
        return std::unexpected(std::move(info.error()));
    }
    // Having no session is a normal answer, sent as null, so a page can tell it from a failed
    // read.
    if (!*info) {
        return Json(nullptr);
    }
    return to_json(**info);
}

CommandResult get_media_timeline(CommandContext& context, const CommandArgs&) {
    return answer(read_media_timeline(context.platform));
}

CommandResult get_media_playback_info(CommandContext& context, const CommandArgs&) {
    return answer(read_media_playback_info(context.platform));
}

CommandResult media_play_pause(CommandContext& context, const CommandArgs&) {
    return answer(toggle_play_pause(context.platform));
}

CommandResult media_next(CommandContext& context, const CommandArgs&) {
    return answer(skip_next(context.platform));
}

CommandResult media_previous(CommandContext& context, const CommandArgs&) {
    return answer(skip_previous(context.platform));
}

CommandResult media_toggle_repeat(CommandContext& context, const CommandArgs&) {
    return answer(toggle_repeat(context.platform));
}

CommandResult media_toggle_shuffle(CommandContext& context, const CommandArgs&) {
    return answer(toggle_shuffle(context.platform));
}

CommandResult seek_media(CommandContext& context, const CommandArgs& args) {
    // A bad position is refused before the platform is touched.
    auto position = args.u64("positionMs");
    if (!position) {
        return std::unexpected(std::move(position.error()));
    }
    return answer(seek(context.platform, *position));
}

CommandResult pause_other_sessions(CommandContext& context, const CommandArgs&) {
    auto paused = pause_sessions_except_current(context.platform);
    if (!paused) {
        return std::unexpected(std::move(paused.error()));
    }
    // Success carries no data, so the reply is null instead of a value from the service.
    return Json(nullptr);
}

CommandResult extract_accent_color(CommandContext& context, const CommandArgs&) {
    return answer(extract_album_accent(context.platform));
}

}  // namespace torvel
