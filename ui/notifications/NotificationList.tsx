import { AnimatePresence } from 'motion/react';
import { useMemo, useState } from 'react';
import { appIdentityColor } from '../appearance';
import { useHostPlatform } from '../bridge';
import { platformWording, useT } from '../i18n';
import { BellIcon } from './icons';
import { NotificationListItem } from './NotificationListItem';
import type { NotificationRecord } from './notificationTypes';
import './NotificationList.css';

export interface NotificationListProps {
  /** The live list or the history, as the shell chooses. */
  notifications: readonly NotificationRecord[];
  hasAccess: boolean;
  onDismiss: (id: number) => unknown;
  onActivate: (id: number) => void;
}

export const kClearGroupLimit = 20;
export const kClearOldLimit = 15;
export const kOldAfterMs = 600000;
export const kShownPerGroup = 10;

export interface NotificationGroup {
  appName: string;
  records: NotificationRecord[];
}

/** Records grouped by application, the largest group first; equal sizes keep their first appearance order. */
export function groupByApp(records: readonly NotificationRecord[]): NotificationGroup[] {
  const groups = new Map<string, NotificationRecord[]>();
  for (const record of records) {
    const group = groups.get(record.appName);
    if (group) group.push(record);
    else groups.set(record.appName, [record]);
  }
  return [...groups].map(([appName, list]) => ({ appName, records: list })).sort((a, b) => b.records.length - a.records.length);
}

/** Which records a group's clear button dismisses in each mode. */
export function recordsToClear(records: readonly NotificationRecord[], cleanup: boolean, now: number): NotificationRecord[] {
  if (!cleanup) return records.slice(0, kClearGroupLimit);
  return records.filter((record) => now - record.timestamp > kOldAfterMs).slice(0, kClearOldLimit);
}

/** The notifications tab's list: access and empty states, then the records grouped by application. */
export function NotificationList({ notifications, hasAccess, onDismiss, onActivate }: NotificationListProps) {
  const t = useT();
  const platform = useHostPlatform();
  const [cleanup, setCleanup] = useState(false);
  const [collapsed, setCollapsed] = useState<ReadonlySet<string>>(() => new Set());
  const groups = useMemo(() => groupByApp(notifications), [notifications]);

  if (!hasAccess) {
    return (
      <div className="notif-list-empty">
        <BellIcon />
        <p className="notif-list-empty__title">{t('Notification access required')}</p>
        <p className="notif-list-empty__hint">{t(platformWording('Enable in Windows Settings', platform))}</p>
      </div>
    );
  }
  if (notifications.length === 0) {
    return (
      <div className="notif-list-empty">
        <BellIcon />
        <p className="notif-list-empty__title">{t('No notifications')}</p>
        <p className="notif-list-empty__hint">{t('All caught up!')}</p>
      </div>
    );
  }

  const toggleGroup = (appName: string) =>
    setCollapsed((current) => {
      const next = new Set(current);
      if (next.has(appName)) next.delete(appName);
      else next.add(appName);
      return next;
    });
  // The dismissals run together; one that fails leaves its notification in place.
  const clearGroup = (records: readonly NotificationRecord[]) => {
    for (const record of recordsToClear(records, cleanup, Date.now())) {
      void Promise.resolve()
        .then(() => onDismiss(record.id))
        .catch(() => undefined);
    }
  };

  return (
    <div className="notif-list">
      <button
        type="button"
        className="notif-list__mode"
        aria-pressed={cleanup}
        aria-label={cleanup ? t('Switch to normal actions') : t('Switch to cleanup actions')}
        onClick={() => setCleanup((value) => !value)}
      >
        {cleanup ? t('Cleanup mode') : t('Normal mode')}
      </button>
      {groups.map(({ appName, records }) => {
        const expanded = !collapsed.has(appName);
        return (
          <section key={appName} className="notif-group">
            <div className="notif-group__header">
              <button
                type="button"
                className="notif-group__toggle"
                aria-expanded={expanded}
                aria-label={`${expanded ? t('Collapse') : t('Expand')} ${appName} ${t('notifications')}`}
                onClick={() => toggleGroup(appName)}
              >
                <span className="notif-group__dot" style={{ background: appIdentityColor(appName).solid }} aria-hidden="true" />
                <span className="notif-group__name">{appName}</span>
                <span className="notif-group__count">{records.length}</span>
              </button>
              <button
                type="button"
                className="notif-group__clear"
                aria-label={`${cleanup ? 'Clear old notifications from ' : 'Clear all notifications from '}${appName}`}
                onClick={() => clearGroup(records)}
              >
                {cleanup ? t('Clear old') : t('Clear')}
              </button>
            </div>
            {expanded && (
              <ul className="notif-group__items">
                <AnimatePresence initial={false}>
                  {records.slice(0, kShownPerGroup).map((record) => (
                    <NotificationListItem
                      key={record.id}
                      notification={record}
                      onDismiss={(id) => void Promise.resolve(onDismiss(id)).catch(() => undefined)}
                      onActivate={onActivate}
                    />
                  ))}
                </AnimatePresence>
              </ul>
            )}
          </section>
        );
      })}
    </div>
  );
}
