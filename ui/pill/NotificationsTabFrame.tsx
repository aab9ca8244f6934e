import type { ReactNode } from 'react';
import type { PillNotification, Translate } from './pillTypes';
import './NotificationsTabFrame.css';

export type NotificationsView = 'live' | 'history';

export interface NotificationListSeam {
  notifications: readonly PillNotification[];
  view: NotificationsView;
  hasAccess: boolean;
  dismiss: (id: number) => void;
  activate: (id: number) => void;
}

export interface NotificationsTabFrameProps {
  t: Translate;
  view: NotificationsView;
  onViewChange: (view: NotificationsView) => void;
  live: readonly PillNotification[];
  history: readonly PillNotification[];
  hasAccess: boolean;
  dismiss: (id: number) => void;
  activate: (id: number) => void;
  clearAll: () => void;
  clearHistory: () => void;
  renderList: (list: NotificationListSeam) => ReactNode;
}

/** The notifications tab around the list: heading, live/history switch and the clear button. */
export function NotificationsTabFrame(props: NotificationsTabFrameProps) {
  const { t, view } = props;
  const shown = view === 'live' ? props.live : props.history;
  const list: NotificationListSeam = {
    notifications: shown,
    view,
    hasAccess: props.hasAccess,
    dismiss: props.dismiss,
    activate: props.activate,
  };
  return (
    <div className="pill-notifs">
      <div className="pill-notifs__bar">
        <h2 className="pill-notifs__heading">{view === 'live' ? t('Recent Notifications') : t('Notification History')}</h2>
        <div className="pill-notifs__switch">
          <button
            type="button"
            aria-pressed={view === 'live'}
            aria-label={t('Show live notifications')}
            onClick={() => props.onViewChange('live')}
          >
            {t('Live')}
          </button>
          <button
            type="button"
            aria-pressed={view === 'history'}
            aria-label={t('Show notification history')}
            onClick={() => props.onViewChange('history')}
          >
            {t('History')}
          </button>
        </div>
      </div>
      {shown.length > 0 && (
        <button
          type="button"
          className="pill-notifs__clear"
          onClick={view === 'live' ? props.clearAll : props.clearHistory}
        >
          {view === 'live' ? t('Clear all') : t('Clear history')}
        </button>
      )}
      {props.renderList(list)}
    </div>
  );
}
