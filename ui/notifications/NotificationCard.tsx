import { AnimatePresence, motion } from 'motion/react';
import type { KeyboardEvent, MouseEvent } from 'react';
import { SPRINGS, SYSTEM_PREFERS_REDUCED_MOTION_AT_START, appIdentityColor } from '../appearance';
import { useT } from '../i18n';
import { CloseIcon } from './icons';
import { kNotificationLayoutId } from './NotificationBadge';
import { kIncomingMs } from './notificationModel';
import type { NotificationPhase, NotificationRecord } from './notificationTypes';
import './NotificationCard.css';

export interface NotificationCardProps {
  notification: NotificationRecord | null;
  phase: NotificationPhase;
  /** The shell's dismiss: clears the latest notification. */
  onDismiss: () => void;
  onActivate: (id: number) => void;
  /** Draw the progress line full instead of running it down (the system asked for less motion). */
  reducedMotion?: boolean;
}

const kEnter = { opacity: 0, y: 30, scale: 0.85 };
const kShown = { opacity: 1, y: 0, scale: 1 };
const kAbsorbed = { opacity: 0, y: -50, scale: 0.3 };
const kLeave = { opacity: 0, y: -40, scale: 0.4 };

/**
 * The card that pops up under the pill when a notification arrives, then shrinks into the badge. Its texts
 * come from other applications and are shown as text only.
 */
export function NotificationCard(props: NotificationCardProps) {
  const t = useT();
  const { notification, phase } = props;
  const visible = notification !== null && (phase === 'incoming' || phase === 'absorbing');
  const reduced = props.reducedMotion ?? SYSTEM_PREFERS_REDUCED_MOTION_AT_START;

  return (
    <AnimatePresence>
      {visible && notification && (
        <CardSurface
          key={notification.id}
          notification={notification}
          absorbing={phase === 'absorbing'}
          reduced={reduced}
          t={t}
          onDismiss={props.onDismiss}
          onActivate={props.onActivate}
        />
      )}
    </AnimatePresence>
  );
}

function CardSurface(props: {
  notification: NotificationRecord;
  absorbing: boolean;
  reduced: boolean;
  t: (text: string) => string;
  onDismiss: () => void;
  onActivate: (id: number) => void;
}) {
  const { notification, t } = props;
  const identity = appIdentityColor(notification.appName);
  const rgb = identity.accentRgb;
  const title = notification.title || t('Notification');

  const activate = () => {
    props.onActivate(notification.id);
    props.onDismiss();
  };
  // The card handles its own input; nothing reaches the pill underneath.
  const stop = (event: MouseEvent | KeyboardEvent) => event.stopPropagation();
  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    stop(event);
    if (event.key === 'Enter' || event.key === ' ') {
      event.preventDefault();
      activate();
    } else if (event.key === 'Delete' || event.key === 'Escape') {
      event.preventDefault();
      props.onDismiss();
    }
  };

  return (
    <motion.div
      className="notif-card"
      layoutId={kNotificationLayoutId}
      initial={kEnter}
      animate={props.absorbing ? kAbsorbed : kShown}
      exit={kLeave}
      transition={props.absorbing ? SPRINGS.absorption : SPRINGS.notificationCard}
      style={{
        boxShadow: `0 0 0 1px rgba(255,255,255,0.07), 0 8px 32px rgba(0,0,0,0.4), 0 2px 8px rgba(0,0,0,0.3), 0 0 20px rgba(${rgb}, 0.08)`,
      }}
      onClick={(event) => {
        stop(event);
        activate();
      }}
      onPointerDown={stop}
    >
      <span
        className="notif-card__hairline"
        style={{ background: `linear-gradient(90deg, transparent 10%, rgba(${rgb}, 0.3) 50%, transparent 90%)` }}
      />
      <div
        className="notif-card__main"
        role="button"
        tabIndex={0}
        aria-label={`${notification.appName}: ${title}`}
        onKeyDown={onKeyDown}
      >
        <motion.span
          className="notif-card__icon"
          aria-hidden="true"
          style={{
            background: identity.gradient,
            border: `1px solid rgba(${rgb}, 0.25)`,
            boxShadow: `0 0 12px rgba(${rgb}, 0.15)`,
          }}
          initial={{ scale: 0 }}
          animate={{ scale: 1 }}
          transition={{ type: 'spring', stiffness: 500, damping: 25, delay: 0.05 }}
        >
          {notification.appName.charAt(0).toUpperCase()}
        </motion.span>
        <span className="notif-card__text">
          <motion.span className="notif-card__meta" initial={{ opacity: 0 }} animate={{ opacity: 1 }} transition={{ delay: 0.08 }}>
            <span className="notif-card__app" style={{ color: identity.accent, textShadow: `0 0 8px rgba(${rgb}, 0.3)` }}>
              {notification.appName}
            </span>
            <span className="notif-card__when">{t('just now')}</span>
          </motion.span>
          <motion.span className="notif-card__title" initial={{ opacity: 0 }} animate={{ opacity: 1 }} transition={{ delay: 0.12 }}>
            {title}
          </motion.span>
          {notification.body && (
            <motion.span className="notif-card__body" initial={{ opacity: 0 }} animate={{ opacity: 1 }} transition={{ delay: 0.15 }}>
              {notification.body}
            </motion.span>
          )}
        </span>
      </div>
      <motion.button
        type="button"
        className="notif-card__dismiss"
        aria-label={t('Dismiss notification')}
        initial={{ opacity: 0 }}
        animate={{ opacity: 1 }}
        transition={{ delay: 0.3 }}
        onClick={(event) => {
          stop(event);
          props.onDismiss();
        }}
        onKeyDown={(event) => {
          stop(event);
          if (event.key === 'Enter' || event.key === ' ') {
            event.preventDefault();
            props.onDismiss();
          }
        }}
      >
        <CloseIcon />
      </motion.button>
      {!props.absorbing && (
        <motion.span
          className="notif-card__progress"
          style={{ background: `linear-gradient(90deg, rgba(${rgb}, 0.6), rgba(${rgb}, 0.2))` }}
          initial={{ scaleX: 1 }}
          animate={{ scaleX: props.reduced ? 1 : 0 }}
          transition={{ duration: kIncomingMs / 1000, ease: 'linear' }}
        />
      )}
    </motion.div>
  );
}
