import { motion } from 'motion/react';
import { useMemo, type KeyboardEvent } from 'react';
import { MOTION_PRESETS, appIdentityColor } from '../appearance';
import { useLocalizer } from '../i18n';
import { CloseIcon } from './icons';
import type { NotificationRecord } from './notificationTypes';
import { relativeTime } from './relativeTime';

export interface NotificationListItemProps {
  notification: NotificationRecord;
  onDismiss: (id: number) => void;
  onActivate: (id: number) => void;
}

/** One notification in the tab: click, Enter or Space opens its application; Delete or Escape dismisses it. */
export function NotificationListItem({ notification, onDismiss, onActivate }: NotificationListItemProps) {
  const { t, language, locale } = useLocalizer();
  const { id, appName, timestamp } = notification;
  // Worked out when shown and again only when the time, language or locale changes; no clock refreshes it.
  const when = useMemo(() => relativeTime(timestamp, Date.now(), language, locale, t), [timestamp, language, locale, t]);
  const title = notification.title || t('Notification');
  const short = MOTION_PRESETS.durations.short;

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      onActivate(id);
    } else if (event.key === 'Delete' || event.key === 'Escape') {
      event.preventDefault();
      event.stopPropagation();
      onDismiss(id);
    }
  };

  return (
    <motion.li
      className="notif-item"
      initial={{ opacity: 0, y: 10 }}
      animate={{ opacity: 1, y: 0 }}
      exit={{ opacity: 0, y: -12, scale: 0.98 }}
      transition={{ duration: short }}
      onClick={() => onActivate(id)}
    >
      <div className="notif-item__main" role="button" tabIndex={0} aria-label={`${appName}: ${title}`} onKeyDown={onKeyDown}>
        <span className="notif-item__icon" style={{ background: appIdentityColor(appName).solid }} aria-hidden="true">
          {appName.charAt(0).toUpperCase()}
        </span>
        <span className="notif-item__text">
          <span className="notif-item__meta">
            <span className="notif-item__app" title={appName}>
              {appName}
            </span>
            <span className="notif-item__when">{when}</span>
          </span>
          <span className="notif-item__title">{title}</span>
          {notification.body && <span className="notif-item__body">{notification.body}</span>}
        </span>
      </div>
      <motion.button
        type="button"
        className="notif-item__dismiss"
        aria-label={t('Dismiss notification')}
        onClick={(event) => {
          event.stopPropagation();
          onDismiss(id);
        }}
        onKeyDown={(event) => {
          event.stopPropagation();
          if (event.key === 'Enter' || event.key === ' ') {
            event.preventDefault();
            onDismiss(id);
          }
        }}
        {...MOTION_PRESETS.icon}
      >
        <CloseIcon />
      </motion.button>
    </motion.li>
  );
}
