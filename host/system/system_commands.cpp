/*
 * Adapts the system services to commands. A handler reads its arguments, calls the service with
 * the port taken from the context, and turns the answer into JSON. Small helpers do the last step
 * for a record, a list and a call without a value, and pass a service's error text on unchanged.
 * An argument that cannot be read ends the handler before the service is called, so a bad request
 * changes nothing. The handlers keep no state of their own; the load figures rely on the
 * process-wide sampler.
 */
#include "system/system_commands.hpp"

#include "platform/platform.hpp"
#include "system/audio_endpoint_service.hpp"
#include "system/audio_session_service.hpp"
#include "system/battery_service.hpp"
#include "system/brightness_service.hpp"
#include "system/capabilities_service.hpp"
#include "system/capabilities_watch.hpp"
#include "system/foreground_service.hpp"
#include "system/system_stats_service.hpp"

namespace torvel {
namespace {

// The overload of to_json is chosen by the record type, so a new record needs its own overload
// before it can be answered here.
template <typename T>
CommandResult record_result(const system::ServiceResult<T>& result) {
    if (!result) {
        return std::unexpected(result.error());
    }
    return system::to_json(*result);
}

// Success without a value is JSON null, which keeps it apart from an error.
CommandResult null_result(const system::ServiceResult<void>& result) {
    if (!result) {
        return std::unexpected(result.error());
    }
    return Json(nullptr);
}

template <typename T>
CommandResult list_result(const system::ServiceResult<std::vector<T>>& result) {
    if (!result) {
        return std::unexpected(result.error());
    }
    // Starting from an array makes an empty list go out as [] and not as null.
    Json list = Json::array();
    for (const auto& item : *result) {
        list.push_back(system::to_json(item));
    }
    return list;
}

}  // namespace

CommandResult get_system_volume(CommandContext& context, const CommandArgs&) {
    // The service has the same name as this handler, so the system:: prefix is needed to reach it.
    // A facility the platform lacks arrives there as a null pointer.
    return record_result(system::get_system_volume(context.platform.audio.get()));
}

CommandResult set_system_volume(CommandContext& context, const CommandArgs& args) {
    auto level = args.u32("level");
    if (!level) {
        return std::unexpected(level.error());
    }
    // No upper bound is applied here; the service receives the level as it was read.
    return null_result(system::set_system_volume(context.platform.audio.get(), *level));
}

CommandResult toggle_mute(CommandContext& context, const CommandArgs&) {
    auto muted = system::toggle_mute(context.platform.audio.get());
    if (!muted) {
        return std::unexpected(muted.error());
    }
    // The answer is a bare boolean, for which no to_json overload exists, so the helpers do not
    // fit.
    return Json(*muted);
}

CommandResult list_audio_devices(CommandContext& context, const CommandArgs&) {
    return list_result(system::list_audio_devices(context.platform.audio.get()));
}

CommandResult get_default_audio_device(CommandContext& context, const CommandArgs&) {
    return record_result(system::get_default_audio_device(context.platform.audio.get()));
}

CommandResult list_audio_sessions(CommandContext& context, const CommandArgs&) {
    return list_result(system::list_audio_sessions(context.platform.audio.get()));
}

CommandResult set_session_volume(CommandContext& context, const CommandArgs& args) {
    // Arguments are read in turn: if both are bad, the error for processId is the one returned.
    auto process_id = args.u32("processId");
    if (!process_id) {
        return std::unexpected(process_id.error());
    }
    // This level is a float, unlike the whole number that set_system_volume takes.
    auto level = args.f32("level");
    if (!level) {
        return std::unexpected(level.error());
    }
    return null_result(system::set_session_volume(context.platform.audio.get(), *process_id, *level));
}

CommandResult set_session_mute(CommandContext& context, const CommandArgs& args) {
    auto process_id = args.u32("processId");
    if (!process_id) {
        return std::unexpected(process_id.error());
    }
    auto muted = args.boolean("muted");
    if (!muted) {
        return std::unexpected(muted.error());
    }
    return null_result(system::set_session_mute(context.platform.audio.get(), *process_id, *muted));
}

CommandResult get_system_brightness(CommandContext& context, const CommandArgs&) {
    // The service returns a plain record and not a result, so there is no error to pass on;
    // is_supported carries that case.
    return system::to_json(system::get_system_brightness(context.platform.brightness.get()));
}

CommandResult set_system_brightness(CommandContext& context, const CommandArgs& args) {
    auto level = args.u32("level");
    if (!level) {
        return std::unexpected(level.error());
    }
    return null_result(system::set_system_brightness(context.platform.brightness.get(), *level));
}

CommandResult get_battery_info(CommandContext& context, const CommandArgs&) {
    return record_result(system::get_battery_info(context.platform.power.get()));
}

CommandResult get_system_stats(CommandContext& context, const CommandArgs&) {
    // The sampler gets the shared pointer itself, because it remembers the port's owner to notice
    // when another platform asks.
    return system::to_json(system::process_stats_sampler().sample(context.platform.system_info));
}

CommandResult get_foreground_app(CommandContext& context, const CommandArgs&) {
    return system::to_json(system::get_foreground_app(context.platform.foreground.get()));
}

CommandResult get_platform_capabilities(CommandContext& context, const CommandArgs&) {
    // While a watch lives this answers from what it knows, without waiting for a slow probe;
    // otherwise the platform is probed during the call.
    return system::to_json(system::current_capabilities(context.platform));
}

}  // namespace torvel
