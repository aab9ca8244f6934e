import { useCallback, useState, type ReactNode } from 'react';
import { getCapabilities, hostApi } from '../bridge';
import { NotificationsTabFrame, type NotificationListSeam, type NotificationsView } from './NotificationsTabFrame';
import type { PillNotification, PillTabContext } from './pillTypes';

/** What the notifications tab needs beyond the live list, supplied by the notifications model. */
export interface PillNotificationListProps {
  history: readonly PillNotification[];
  hasAccess: boolean;
  dismiss: (id: number) => Promise<unknown> | void;
  clearHistory: () => void;
  renderList: (list: NotificationListSeam) => ReactNode;
}

/** The frame's "Clear all" dismisses at most this many live notifications. */
export const CLEAR_ALL_LIMIT = 30;

/**
 * Opening a notification's application from the incoming card or the list, and the notifications tab with
 * its live/history choice, which belongs to the shell and so survives collapsing.
 */
export function useNotificationActions(
  live: readonly PillNotification[],
  list: PillNotificationListProps,
): { activate: (id: number) => void; renderTab: (context: PillTabContext) => ReactNode } {
  const [view, setView] = useState<NotificationsView>('live');

  // Answers whether the application was asked to open; only a host that supports notifications is asked.
  const open = useCallback(
    async (id: number): Promise<boolean> => {
      const capabilities = await getCapabilities();
      if (!capabilities.notifications) return false;
      const found = live.find((n) => n.id === id);
      if (!found) return false;
      if (found.aumid) await hostApi.activateAppByAumid(found.aumid);
      else await hostApi.activateNotification(id);
      return true;
    },
    [live],
  );
  const dismiss = useCallback(
    async (id: number) => {
      await list.dismiss(id);
    },
    [list],
  );

  // Failures of opening end the sequence quietly: there is nothing better to show.
  const activate = (id: number) => void open(id).catch(() => undefined);

  const renderTab = (context: PillTabContext) => (
    <NotificationsTabFrame
      t={context.t}
      view={view}
      onViewChange={setView}
      live={live}
      history={list.history}
      hasAccess={list.hasAccess}
      dismiss={(id) => void dismiss(id).catch(() => undefined)}
      activate={(id) =>
        void (async () => {
          if (!(await open(id))) return;
          await dismiss(id);
          context.collapse();
        })().catch(() => undefined)
      }
      clearAll={() =>
        void (async () => {
          for (const n of live.slice(0, CLEAR_ALL_LIMIT)) {
            await dismiss(n.id).catch(() => undefined);
          }
        })()
      }
      clearHistory={() => list.clearHistory()}
      renderList={list.renderList}
    />
  );

  return { activate, renderTab };
}
