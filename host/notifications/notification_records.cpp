/*
 * Converts a platform notification into a NotificationInfo record, and such a record into JSON.
 * Id, app, texts and creation time are read one by one and can each fail alone: a missing id, app
 * name or time gets a substitute, while a notification without a title is dropped. The caller
 * passes the list position and the current time, from which the substitutes for id and time are
 * made.
 */
#include "notifications/notification_records.hpp"

#include <chrono>

#include "core/unicode_text.hpp"

namespace torvel {

Json to_json(const NotificationInfo& info) {
    Json out = Json::object();
    out["id"] = info.id;
    out["app_name"] = info.app_name;
    out["title"] = info.title;
    out["body"] = info.body;
    out["timestamp"] = info.timestamp;
    // The key is present even without an id, with null as its value.
    out["aumid"] = info.aumid ? Json(*info.aumid) : Json(nullptr);
    return out;
}

std::int64_t current_time_ms() {
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count();
    return ms < 0 ? 0 : static_cast<std::int64_t>(ms);
}

namespace {

std::uint64_t timestamp_for(UserNotification& notification, std::size_t position, std::int64_t now_ms) {
    if (auto created = notification.creation_time(); created && *created > kTicksFrom1601To1970) {
        // Ticks are 100 ns long, so 10000 of them make a millisecond.
        const std::int64_t created_ms = (*created - kTicksFrom1601To1970) / 10000;
        if (created_ms > 0 && created_ms < now_ms + kOneDayMs) {
            return static_cast<std::uint64_t>(created_ms);
        }
    }
    // Position 3 gets now minus 180000 ms, so entries further down the list look older.
    const std::int64_t fallback = now_ms - static_cast<std::int64_t>(position) * kOneMinuteMs;
    return fallback < 0 ? 0 : static_cast<std::uint64_t>(fallback);
}

}  // namespace

std::optional<NotificationInfo> convert_notification(UserNotification& notification, std::size_t position,
                                                      std::int64_t now_ms) {
    NotificationInfo info;
    if (auto id = notification.id()) {
        info.id = *id;
    } else {
        info.id = static_cast<std::uint32_t>(position);
    }

    info.app_name = kUnknownNotificationApp;
    if (auto app = notification.app_info()) {
        if (app->display_name && !app->display_name->empty()) {
            info.app_name = repair_utf8(*app->display_name);
        }
        if (app->app_user_model_id && !app->app_user_model_id->empty()) {
            info.aumid = repair_utf8(*app->app_user_model_id);
        }
    }

    bool has_title = false;
    if (auto texts = notification.text_elements()) {
        for (const auto& element : *texts) {
            if (!element) {
                continue;
            }
            // The first non-empty element becomes the title and empty ones before it are skipped.
            // Later ones join the body, where an empty element between two others leaves a blank
            // line: "T", "A", "", "B" gives the body "A\n\nB".
            if (!has_title) {
                if (!element->empty()) {
                    info.title = repair_utf8(*element);
                    has_title = true;
                }
                continue;
            }
            if (info.body.empty()) {
                info.body = repair_utf8(*element);
            } else {
                info.body += '\n';
                info.body += repair_utf8(*element);
            }
        }
    }
    if (!has_title) {
        return std::nullopt;
    }

    info.timestamp = timestamp_for(notification, position, now_ms);
    return info;
}

}  // namespace torvel
