/*
 * Connects three commands to the key store and the chat service: each runs one operation and hands
 * back either Json or the error text. No state is kept here between calls; key_store builds a new
 * store from the context each time.
 */
#include "prism/prism_commands.hpp"

#include "platform/platform.hpp"
#include "prism/api_key_store.hpp"
#include "prism/chat_service.hpp"

namespace torvel {

namespace {

prism::ApiKeyStore key_store(CommandContext& context) {
    return prism::ApiKeyStore(context.platform.key_protection.get(), prism::api_key_path(context.data_folder),
                              prism::read_process_environment, wording_for(context.platform.name));
}

}  // namespace

CommandResult has_prism_api_key(CommandContext& context, const CommandArgs&) {
    auto has = key_store(context).has_key();
    if (!has) return std::unexpected(has.error());
    return Json(*has);
}

CommandResult save_prism_api_key(CommandContext& context, const CommandArgs& args) {
    auto api_key = args.string("apiKey");
    if (!api_key) return std::unexpected(api_key.error());
    auto saved = key_store(context).save(*api_key);
    if (!saved) return std::unexpected(saved.error());
    return Json(*saved);
}

CommandResult prism_chat(CommandContext& context, const CommandArgs& args) {
    // The record reader describes every wrong type itself, null included.
    const Json& all = args.raw();
    // A `request` that is present goes to the decoder even when it is null; args.json supplies the
    // result only when the member is missing.
    const bool present = all.is_object() && all.contains("request");
    auto raw = present ? std::expected<Json, std::string>(all.at("request")) : args.json("request");
    if (!raw) return std::unexpected(raw.error());
    auto request = prism::decode_chat_request(*raw);
    if (!request) return std::unexpected(args.invalid("request", request.error()));

    const prism::ApiKeyStore store = key_store(context);
    prism::ChatDependencies dependencies;
    // Captured by reference, so `store` has to outlive run_chat, which calls this while it runs.
    dependencies.resolve_key = [&store] { return store.resolve(); };
    dependencies.http = context.platform.http.get();
    return prism::run_chat(dependencies, *request);
}

}  // namespace torvel
