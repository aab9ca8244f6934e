// Notifications: the model of the live list, the stored history, the access
// state and the incoming → absorbing → showing life of a new notification;
// and the badge, the incoming card and the notifications tab's list.
//
// Shell wiring:
//   const notifications = useNotificationModel();        // default 30000 ms
//   compact views:
//     notificationBadge: (b) => <NotificationBadge count={b.count} appName={b.appName} isNew={b.isNew} />
//     notificationCard: (c) => <NotificationCard notification={c.notification} phase={c.phase}
//                                 onDismiss={c.onDismiss} onActivate={c.onActivate} />
//   notifications tab list (the frame's renderList):
//     (list) => <NotificationList notifications={list.notifications} hasAccess={list.hasAccess}
//                  onDismiss={list.dismiss} onActivate={list.activate} />
//   with dismiss = notifications.dismissNotification, clearLatest, clearHistory.
// Every text of a notification comes from another application and is shown as text only.

export { useNotificationModel, type NotificationHandle } from './useNotificationModel';
export {
  NotificationModel,
  kAbsorbingMs,
  kAccessFeature,
  kDefaultNotificationInterval,
  kDismissFeature,
  kFetchFeature,
  kIncomingMs,
  kInitialNotificationState,
  kNewBadgeMs,
  notificationSchedule,
  type NotificationState,
} from './notificationModel';
export { toNotificationRecord, type NotificationPhase, type NotificationRecord } from './notificationTypes';
export { kHistoryLimit, kHistoryStorageKey, loadHistory, mergeHistory } from './notificationHistory';
export { relativeTime } from './relativeTime';
export { NotificationBadge, badgeCount, kNotificationLayoutId, type NotificationBadgeProps } from './NotificationBadge';
export { NotificationCard, type NotificationCardProps } from './NotificationCard';
export {
  NotificationList,
  groupByApp,
  recordsToClear,
  kClearGroupLimit,
  kClearOldLimit,
  kOldAfterMs,
  type NotificationListProps,
} from './NotificationList';
export { NotificationListItem, type NotificationListItemProps } from './NotificationListItem';
