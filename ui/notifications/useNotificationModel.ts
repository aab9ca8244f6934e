import { useEffect, useState, useSyncExternalStore } from 'react';
import { NotificationModel, kDefaultNotificationInterval, type NotificationState } from './notificationModel';

export interface NotificationHandle extends NotificationState {
  dismissNotification(id: number): Promise<void>;
  refresh(): Promise<void>;
  clearLatest(): void;
  clearHistory(): void;
  model: NotificationModel;
}

/** One notification model for the life of the component, polling and listening while mounted. */
export function useNotificationModel(baseInterval: number = kDefaultNotificationInterval): NotificationHandle {
  const [model] = useState(() => new NotificationModel(baseInterval));
  useEffect(() => {
    model.start();
    return () => model.stop();
  }, [model]);
  const state = useSyncExternalStore(model.subscribe, model.getState, model.getState);
  return {
    ...state,
    dismissNotification: model.dismissNotification,
    refresh: model.refresh,
    clearLatest: model.clearLatest,
    clearHistory: model.clearHistory,
    model,
  };
}
