/*
 * Turns bridge commands into calls on the notification service, and the results into JSON answers
 * or error texts. Handlers with an argument read it first and return early if that fails, so the
 * service is not called without a valid value. Errors are passed on unchanged, so the page sees
 * which step failed.
 */
#include "notifications/notifications_commands.hpp"

#include "notifications/notification_service.hpp"

namespace torvel {

namespace {

// Success carries no value here, so it is answered as JSON null.
CommandResult null_or_error(NotificationResult<void> result) {
    if (!result) {
        return std::unexpected(std::move(result.error()));
    }
    return Json(nullptr);
}

}  // namespace

CommandResult check_notification_access(CommandContext& context, const CommandArgs&) {
    auto allowed = check_access(context.platform);
    if (!allowed) {
        return std::unexpected(std::move(allowed.error()));
    }
    // Refused access is a successful answer of false; only a failed check is an error.
    return Json(*allowed);
}

CommandResult get_notifications(CommandContext& context, const CommandArgs&) {
    auto records = list_notifications(context.platform);
    if (!records) {
        return std::unexpected(std::move(records.error()));
    }
    // An explicit array, so that no records give [] and not null.
    Json list = Json::array();
    for (const auto& record : *records) {
        list.push_back(to_json(record));
    }
    return list;
}

CommandResult dismiss_notification(CommandContext& context, const CommandArgs& args) {
    auto id = args.u32("id");
    if (!id) {
        return std::unexpected(std::move(id.error()));
    }
    return null_or_error(dismiss(context.platform, *id));
}

CommandResult activate_notification(CommandContext& context, const CommandArgs& args) {
    auto id = args.u32("id");
    if (!id) {
        return std::unexpected(std::move(id.error()));
    }
    return null_or_error(activate_by_notification(context.platform, *id));
}

CommandResult activate_app_by_aumid(CommandContext& context, const CommandArgs& args) {
    auto aumid = args.string("aumid");
    if (!aumid) {
        return std::unexpected(std::move(aumid.error()));
    }
    return null_or_error(activate_by_app_id(context.platform, *aumid));
}

}  // namespace torvel
