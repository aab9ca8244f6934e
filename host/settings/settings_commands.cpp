#include "settings/settings_commands.hpp"

#include "settings/settings_store.hpp"

#include "core/display_choice.hpp"
#include "platform/platform.hpp"

namespace torvel {

CommandResult load_settings(CommandContext& context, const CommandArgs&) {
    auto settings = load_settings_file(context.data_folder);
    if (!settings) return std::unexpected(settings.error());
    return encode_settings(*settings);
}

CommandResult save_settings(CommandContext& context, const CommandArgs& args) {
    // A missing key gets the bridge's missing-key text; any value that is
    // there is read by the settings rules, so null or a list is a wrong type.
    const Json& raw = args.raw();
    if (!raw.is_object() || !raw.contains("settings")) return std::unexpected(args.json("settings").error());
    auto settings = decode_settings(raw.at("settings"));
    if (!settings) return std::unexpected(args.invalid("settings", settings.error()));

    if (auto saved = save_settings_file(context.data_folder, *settings); !saved) {
        return std::unexpected(saved.error());
    }
    // The monitor choice takes effect as soon as it is saved.
    apply_display_choice(context.platform.window.get(),
                         display_choice_from_settings(settings->behavior.display, settings->behavior.display_name));
    return Json(nullptr);
}

}  // namespace torvel
