#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "platform/notification_port.hpp"
#include "platform/sim/sim_operation.hpp"
#include "platform/sim/sim_world.hpp"

namespace torvel::sim {

struct SimNotification {
    // Each read fails when its value is absent.
    std::optional<std::uint32_t> id;
    bool app_info_readable = true;
    std::optional<std::string> app_name = std::string("Sim App");
    std::optional<std::string> aumid;
    // An absent element is one that cannot be read.
    std::vector<std::optional<std::string>> texts;
    // Milliseconds since 1970-01-01 UTC.
    std::optional<std::int64_t> created_ms;
    // The texts are written in notification markup.
    bool markup = false;
};

// The simulated notification centre, newest first. Steps: "notifications.listener",
// "notifications.request_access" and "notifications.get_notifications" (requests with
// "{step}.status"/".results" faults and an operation mode), "notifications.size",
// "notifications.entry", "notifications.remove". Subscribing answers the scripted
// outcomes in turn ("not_found" is the platform's element-not-found error).
class SimNotifications final : public NotificationPort,
                               public NotificationListener,
                               public std::enable_shared_from_this<SimNotifications> {
public:
    explicit SimNotifications(SimWorld& world);

    // Applies the scenario's "notifications" section (docs/sim-scenario.md).
    // Added notifications are reported to the subscribers as added.
    void load(const Json& section);

    void set_access(NotificationAccessStatus status);
    void set_operation_mode(std::string step, SimOperationMode mode);
    // Outcomes of the next subscription attempts: an error per attempt, or
    // nullopt for success. Once used up, subscribing succeeds.
    void script_subscriptions(std::vector<std::optional<PlatformError>> outcomes);
    // Replaces the list without telling anyone.
    void set_notifications(std::vector<SimNotification> notifications);
    // Puts a notification at the front and reports it as added.
    void add(SimNotification notification);
    // Sends a change with no details, or with the given ones, to the subscribers.
    void report_change(const std::optional<NotificationChange>& change);
    // When on, a removal made while the addition of that same notification is
    // being reported (the host taking it over) leaves it in the list.
    void keep_taken_over(bool keep);

    [[nodiscard]] std::vector<SimNotification> notifications() const;
    [[nodiscard]] std::size_t subscriber_count() const;
    [[nodiscard]] int subscribe_attempts() const;
    [[nodiscard]] std::vector<std::uint32_t> removed_ids() const;

    PlatformResult<std::shared_ptr<NotificationListener>> current_listener() override;
    PlatformResult<Pending<NotificationAccessStatus>> request_access() override;
    PlatformResult<Pending<std::shared_ptr<UserNotificationList>>> get_notifications() override;
    PlatformResult<void> remove_notification(std::uint32_t id) override;
    PlatformResult<void> subscribe(NotificationChangeHandler handler) override;

private:
    SimWorld& m_world;
    SimOperationScript m_operations;
    mutable std::mutex m_mutex;
    NotificationAccessStatus m_access = NotificationAccessStatus::allowed;
    std::vector<SimNotification> m_notifications;
    std::vector<NotificationChangeHandler> m_handlers;
    std::deque<std::optional<PlatformError>> m_subscribe_outcomes;
    int m_subscribe_attempts = 0;
    bool m_keep_taken_over = false;
    std::optional<std::uint32_t> m_reporting_added;
    std::vector<std::uint32_t> m_removed;
    std::uint32_t m_next_id = 1;
};

}  // namespace torvel::sim
