import { useEffect, useMemo, useRef } from 'react';
import type { ListChangeAnnouncerFn } from '../../a11y';
import { NotificationBadge } from '../../notifications/NotificationBadge';
import { NotificationCard } from '../../notifications/NotificationCard';
import type { NotificationRecord } from '../../notifications/notificationTypes';
import { useNotificationModel, type NotificationHandle } from '../../notifications/useNotificationModel';
import { NotificationList } from './tabViews';
import type { PillNotificationListProps } from '../useNotificationActions';
import type { PillCompactViews, PillNotificationsView } from '../pillTypes';

export interface NotificationsWiring {
  notifications: NotificationHandle;
  /** The live list, the incoming notification and its phase, for the collapsed pill. */
  view: PillNotificationsView;
  /** The history, the access flag and the list view for the notifications tab's frame. */
  list: PillNotificationListProps;
  compactViews: Pick<PillCompactViews, 'notificationBadge' | 'notificationCard'>;
}

/**
 * The user's notifications: the live list and its incoming card and badge in the collapsed pill, the
 * notifications tab's list, and a spoken count whenever the live list grows or shrinks.
 */
export function useNotificationsWiring(options: { listChangeAnnouncer: ListChangeAnnouncerFn }): NotificationsWiring {
  const notifications = useNotificationModel();
  const { live, latest, phase, isNew, history, hasAccess, clearLatest, clearHistory, dismissNotification } = notifications;

  const previous = useRef<readonly NotificationRecord[] | null>(null);
  const { listChangeAnnouncer } = options;
  useEffect(() => {
    listChangeAnnouncer(live, previous.current, 'notification', 'notifications', 'notifications');
    previous.current = live;
  }, [live, listChangeAnnouncer]);

  const view = useMemo<PillNotificationsView>(
    () => ({ live, latest, phase, isNew, clearLatest }),
    [live, latest, phase, isNew, clearLatest],
  );
  const list = useMemo<PillNotificationListProps>(
    () => ({
      history,
      hasAccess,
      dismiss: dismissNotification,
      clearHistory,
      renderList: renderNotificationList,
    }),
    [history, hasAccess, dismissNotification, clearHistory],
  );
  return { notifications, view, list, compactViews: notificationCompactViews };
}

/** The notifications tab's list, grouped by application. */
export const renderNotificationList: PillNotificationListProps['renderList'] = (shown) => (
  <NotificationList
    notifications={shown.notifications}
    hasAccess={shown.hasAccess}
    onDismiss={shown.dismiss}
    onActivate={shown.activate}
  />
);

/** The notifications' views in the collapsed pill: the count badge and the incoming card. */
export const notificationCompactViews: NotificationsWiring['compactViews'] = {
  notificationBadge: (badge) => <NotificationBadge count={badge.count} appName={badge.appName} isNew={badge.isNew} />,
  notificationCard: (card) => (
    <NotificationCard
      notification={card.notification}
      phase={card.phase}
      onDismiss={card.onDismiss}
      onActivate={card.onActivate}
    />
  ),
};
