import { AnimatePresence, motion } from 'motion/react';
import { MOTION_PRESETS, appIdentityColor } from '../appearance';
import { useT } from '../i18n';
import './NotificationBadge.css';

/** The motion identity the incoming card shares with the badge, so the card visibly merges into it. */
export const kNotificationLayoutId = 'torvel-notification';

export interface NotificationBadgeProps {
  count: number;
  appName: string;
  isNew: boolean;
}

/** "9+" above nine. */
export function badgeCount(count: number): string {
  return count > 9 ? '9+' : String(count);
}

/** The collapsed pill's notification badge: the newest app's initial and the live count. */
export function NotificationBadge({ count, appName, isNew }: NotificationBadgeProps) {
  const t = useT();
  const badge = MOTION_PRESETS.badge;
  return (
    <AnimatePresence>
      {count > 0 && (
        <motion.span
          key="badge"
          className="notif-badge"
          layoutId={kNotificationLayoutId}
          role="img"
          aria-label={`${count} ${t('notifications')}`}
          initial={badge.initial}
          animate={badge.animate}
          exit={badge.exit}
          transition={badge.transition}
        >
          {/* The "new" pulse (scale 1, 1.15, 1 over 0.6 s) is a style-sheet animation of this inner row, so it
              never competes with the badge's own entry and shared-identity motion for the transform. */}
          <span className={isNew ? 'notif-badge__row notif-badge__row--pulse' : 'notif-badge__row'}>
            <span className="notif-badge__app" style={{ background: appIdentityColor(appName).solid }} aria-hidden="true">
              {appName.charAt(0).toUpperCase()}
            </span>
            <span className="notif-badge__count" aria-hidden="true">
              {badgeCount(count)}
            </span>
          </span>
        </motion.span>
      )}
    </AnimatePresence>
  );
}
