/*
 * Acts as a notification listener over a list held in memory, newest additions first. Scenario
 * JSON or direct calls change the list, and changes are passed to the subscribed handlers with the
 * mutex released, because a handler may call back into this object. Readers get copies of the
 * entries, so a list they hold does not follow later changes. Port calls ask the world's faults
 * before doing anything, and the asynchronous ones build their answer in an operation callback.
 */
#include "platform/sim/sim_notifications.hpp"

#include <chrono>

namespace torvel::sim {

namespace {

const PlatformError kUnreadable{0x80004005, "The value cannot be read"};

std::int64_t now_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Wraps its own copy of one entry. An absent optional stands for a value the platform cannot read,
// so the getters turn it into kUnreadable instead of a default.
class SimUserNotification final : public UserNotification {
public:
    explicit SimUserNotification(SimNotification data) : m_data(std::move(data)) {}

    PlatformResult<std::uint32_t> id() override {
        if (!m_data.id) return std::unexpected(kUnreadable);
        return *m_data.id;
    }

    PlatformResult<NotificationAppInfo> app_info() override {
        // Failure has two levels: here the whole answer fails, while below a missing name or id
        // spoils only its own field.
        if (!m_data.app_info_readable) return std::unexpected(kUnreadable);
        NotificationAppInfo info;
        if (m_data.app_name) {
            info.display_name = *m_data.app_name;
        } else {
            info.display_name = std::unexpected(kUnreadable);
        }
        if (m_data.aumid) {
            info.app_user_model_id = *m_data.aumid;
        } else {
            info.app_user_model_id = std::unexpected(kUnreadable);
        }
        return info;
    }

    PlatformResult<std::vector<std::optional<std::string>>> text_elements() override { return m_data.texts; }

    PlatformResult<std::int64_t> creation_time() override {
        if (!m_data.created_ms) return std::unexpected(kUnreadable);
        // Milliseconds since 1970 become 100 ns ticks, then move to the 1601 epoch: a created_ms
        // of 1000 gives 10,000,000 plus the offset.
        return *m_data.created_ms * 10000 + kTicksFrom1601To1970;
    }

    NotificationTextFormat text_format() override {
        return m_data.markup ? NotificationTextFormat::markup : NotificationTextFormat::plain;
    }

private:
    SimNotification m_data;
};

class SimNotificationList final : public UserNotificationList {
public:
    SimNotificationList(SimFaults& faults, std::vector<SimNotification> entries)
        : m_faults(faults), m_entries(std::move(entries)) {}

    PlatformResult<std::size_t> size() override {
        if (auto error = m_faults.check("notifications.size")) return std::unexpected(*error);
        return m_entries.size();
    }

    PlatformResult<std::shared_ptr<UserNotification>> at(std::size_t index) override {
        if (auto error = m_faults.check("notifications.entry")) return std::unexpected(*error);
        // An index past the end is a success with a null pointer, so callers must check for both
        // an error and null.
        if (index >= m_entries.size()) return std::shared_ptr<UserNotification>{};
        return std::make_shared<SimUserNotification>(m_entries[index]);
    }

private:
    SimFaults& m_faults;
    std::vector<SimNotification> m_entries;
};

std::optional<NotificationAccessStatus> access_from_text(std::string_view text) {
    if (text == "allowed") return NotificationAccessStatus::allowed;
    if (text == "denied") return NotificationAccessStatus::denied;
    if (text == "unspecified") return NotificationAccessStatus::unspecified;
    return std::nullopt;
}

// A notification of the scenario; `fresh` ones without a time are stamped now.
SimNotification notification_from_json(const Json& entry, bool fresh) {
    SimNotification notification;
    // An entry without a usable id keeps none unless it goes through add(), which assigns one.
    if (auto v = entry.find("id"); v != entry.end() && v->is_number_unsigned()) {
        notification.id = v->get<std::uint32_t>();
    }
    if (auto v = entry.find("app_name"); v != entry.end()) {
        notification.app_name = v->is_string() ? std::optional(v->get<std::string>()) : std::nullopt;
    }
    if (auto v = entry.find("aumid"); v != entry.end() && v->is_string()) notification.aumid = v->get<std::string>();
    // A "texts" array wins over "title" and "body" even when it is empty. Entries that are not
    // strings are kept as absent values, so the positions of the other texts do not shift.
    if (auto v = entry.find("texts"); v != entry.end() && v->is_array()) {
        for (const auto& text : *v) {
            notification.texts.push_back(text.is_string() ? std::optional(text.get<std::string>()) : std::nullopt);
        }
    } else {
        if (auto v = entry.find("title"); v != entry.end() && v->is_string()) {
            notification.texts.emplace_back(v->get<std::string>());
        }
        if (auto v = entry.find("body"); v != entry.end() && v->is_string()) {
            notification.texts.emplace_back(v->get<std::string>());
        }
    }
    if (auto v = entry.find("markup"); v != entry.end() && v->is_boolean()) notification.markup = v->get<bool>();
    // An absolute time wins over an age, and an age over the current time: an "age_ms" of 60000
    // means one minute ago. An entry that is not fresh and has neither is left without a time from
    // here.
    if (auto v = entry.find("created_ms"); v != entry.end() && v->is_number()) {
        notification.created_ms = v->get<std::int64_t>();
    } else if (auto age = entry.find("age_ms"); age != entry.end() && age->is_number()) {
        notification.created_ms = now_ms() - age->get<std::int64_t>();
    } else if (fresh) {
        notification.created_ms = now_ms();
    }
    return notification;
}

}  // namespace

SimNotifications::SimNotifications(SimWorld& world) : m_world(world) {}

// Keys are applied in a fixed order: settings first, so they already govern the changes below,
// then the list, removals and additions. An id can thus be listed, removed and added again by one
// section.
void SimNotifications::load(const Json& section) {
    if (!section.is_object()) return;
    if (auto v = section.find("access"); v != section.end() && v->is_string()) {
        if (auto status = access_from_text(v->get<std::string>())) set_access(*status);
    }
    if (auto v = section.find("operations"); v != section.end()) m_operations.load(*v);
    if (auto v = section.find("keep_taken_over"); v != section.end() && v->is_boolean()) keep_taken_over(v->get<bool>());
    if (auto v = section.find("subscribe"); v != section.end() && v->is_array()) {
        std::vector<std::optional<PlatformError>> outcomes;
        for (const auto& outcome : *v) {
            // Entries that are not strings, and unknown words, count as a successful subscription,
            // stored as nullopt.
            const std::string text = outcome.is_string() ? outcome.get<std::string>() : "ok";
            if (text == "not_found") {
                outcomes.emplace_back(PlatformError{kElementNotFound, "Element not found."});
            } else if (text == "error") {
                outcomes.emplace_back(PlatformError{0x80004005, "Unspecified error"});
            } else {
                outcomes.emplace_back(std::nullopt);
            }
        }
        script_subscriptions(std::move(outcomes));
    }
    if (auto v = section.find("list"); v != section.end() && v->is_array()) {
        std::vector<SimNotification> list;
        for (const auto& entry : *v) list.push_back(notification_from_json(entry, false));
        set_notifications(std::move(list));
        // Replacing the list is reported once, as a removal with id 0, not entry by entry. It
        // follows the replacement, so a handler that reads the list finds the new content.
        report_change(NotificationChange{NotificationChangeKind::removed, 0u});
    }
    if (auto v = section.find("remove"); v != section.end() && v->is_array()) {
        for (const auto& id : *v) {
            // The result is dropped so that a scripted fault on one removal does not stop the rest
            // of the section.
            if (id.is_number_unsigned()) (void)remove_notification(id.get<std::uint32_t>());
        }
    }
    if (auto v = section.find("add"); v != section.end() && v->is_array()) {
        for (const auto& entry : *v) add(notification_from_json(entry, true));
    }
}

void SimNotifications::set_access(NotificationAccessStatus status) {
    std::lock_guard lock(m_mutex);
    m_access = status;
}

void SimNotifications::set_operation_mode(std::string step, SimOperationMode mode) {
    m_operations.set(std::move(step), mode);
}

void SimNotifications::script_subscriptions(std::vector<std::optional<PlatformError>> outcomes) {
    std::lock_guard lock(m_mutex);
    // Replaces outcomes that are still waiting; it does not add to them.
    m_subscribe_outcomes.assign(outcomes.begin(), outcomes.end());
}

void SimNotifications::set_notifications(std::vector<SimNotification> notifications) {
    std::lock_guard lock(m_mutex);
    m_notifications = std::move(notifications);
    for (const auto& notification : m_notifications) {
        // Keeps assigned ids above those listed: ids 3 and 7 raise the next one to 8. The counter
        // is not lowered when a list has smaller ids.
        if (notification.id && *notification.id >= m_next_id) m_next_id = *notification.id + 1;
    }
}

void SimNotifications::add(SimNotification notification) {
    std::uint32_t id = 0;
    {
        std::lock_guard lock(m_mutex);
        // An id given by the caller is kept as it is, even if another entry already has it.
        if (!notification.id) notification.id = m_next_id;
        id = *notification.id;
        if (id >= m_next_id) m_next_id = id + 1;
        m_notifications.insert(m_notifications.begin(), std::move(notification));
        // Marks the id as being announced until the handlers return. remove_notification()
        // compares against it to tell a removal made during the announcement from a later one.
        m_reporting_added = id;
    }
    // The lock must be free by now, since report_change() takes it again and handlers may call
    // remove_notification().
    report_change(NotificationChange{NotificationChangeKind::added, id});
    std::lock_guard lock(m_mutex);
    m_reporting_added.reset();
}

void SimNotifications::report_change(const std::optional<NotificationChange>& change) {
    std::vector<NotificationChangeHandler> handlers;
    {
        std::lock_guard lock(m_mutex);
        // Works from a copy, so a handler that subscribes another one does not disturb the loop;
        // the new one first hears of the next change.
        handlers = m_handlers;
    }
    // Delivered on the caller's thread, outside the lock, as a platform thread would.
    for (const auto& handler : handlers) handler(change);
}

void SimNotifications::keep_taken_over(bool keep) {
    std::lock_guard lock(m_mutex);
    m_keep_taken_over = keep;
}

std::vector<SimNotification> SimNotifications::notifications() const {
    std::lock_guard lock(m_mutex);
    return m_notifications;
}

std::size_t SimNotifications::subscriber_count() const {
    std::lock_guard lock(m_mutex);
    return m_handlers.size();
}

int SimNotifications::subscribe_attempts() const {
    std::lock_guard lock(m_mutex);
    return m_subscribe_attempts;
}

std::vector<std::uint32_t> SimNotifications::removed_ids() const {
    std::lock_guard lock(m_mutex);
    return m_removed;
}

PlatformResult<std::shared_ptr<NotificationListener>> SimNotifications::current_listener() {
    if (auto error = m_world.faults.check("notifications.listener")) return std::unexpected(*error);
    // The listener is this same object. shared_from_this() needs a shared_ptr that already owns it
    // and otherwise throws std::bad_weak_ptr.
    return std::static_pointer_cast<NotificationListener>(shared_from_this());
}

PlatformResult<Pending<NotificationAccessStatus>> SimNotifications::request_access() {
    if (auto error = m_world.faults.check("notifications.request_access")) return std::unexpected(*error);
    // The access status is read when the callback runs, so a set_access() made between the request
    // and that moment decides the answer.
    return make_sim_operation<NotificationAccessStatus>(
        m_world.faults, m_operations, "notifications.request_access",
        [this]() -> PlatformResult<NotificationAccessStatus> {
            std::lock_guard lock(m_mutex);
            return m_access;
        });
}

PlatformResult<Pending<std::shared_ptr<UserNotificationList>>> SimNotifications::get_notifications() {
    if (auto error = m_world.faults.check("notifications.get_notifications")) return std::unexpected(*error);
    return make_sim_operation<std::shared_ptr<UserNotificationList>>(
        m_world.faults, m_operations, "notifications.get_notifications",
        [this]() -> PlatformResult<std::shared_ptr<UserNotificationList>> {
            // notifications() takes the lock itself, so the callback must not hold it.
            return std::make_shared<SimNotificationList>(m_world.faults, notifications());
        });
}

PlatformResult<void> SimNotifications::remove_notification(std::uint32_t id) {
    if (auto error = m_world.faults.check("notifications.remove")) return std::unexpected(*error);
    bool removed = false;
    {
        std::lock_guard lock(m_mutex);
        // Records every request that passes the fault check, including ids that match nothing and
        // removals that are ignored below.
        m_removed.push_back(id);
        // Reports success but leaves the entry in place, when a handler removes the very
        // notification being announced. Once add() has finished, the same call deletes it.
        if (m_keep_taken_over && m_reporting_added == id) return {};
        // Drops every entry with this id; one without an id never matches. The count decides
        // whether a change is reported, so an unknown id succeeds silently.
        removed = std::erase_if(m_notifications, [id](const SimNotification& n) { return n.id == id; }) > 0;
    }
    // The platform reports its own removals as a change.
    if (removed) report_change(NotificationChange{NotificationChangeKind::removed, id});
    return {};
}

PlatformResult<void> SimNotifications::subscribe(NotificationChangeHandler handler) {
    if (auto error = m_world.faults.check("notifications.subscribe")) return std::unexpected(*error);
    std::lock_guard lock(m_mutex);
    // Counted after the fault check, so a faulted call neither counts as an attempt nor uses up a
    // scripted outcome.
    ++m_subscribe_attempts;
    if (!m_subscribe_outcomes.empty()) {
        // Each call takes one outcome from the front: after "error", "ok" the first call fails
        // without storing its handler and the second is stored. An empty queue means success.
        auto outcome = m_subscribe_outcomes.front();
        m_subscribe_outcomes.pop_front();
        if (outcome) return std::unexpected(*outcome);
    }
    m_handlers.push_back(std::move(handler));
    return {};
}

}  // namespace torvel::sim
