import type { NotificationInfo } from '../bridge';

/** A notification in the UI's own form; `aumid` is absent when the host sent none. */
export interface NotificationRecord {
  id: number;
  appName: string;
  title: string;
  body: string;
  timestamp: number;
  aumid?: string;
}

export type NotificationPhase = 'idle' | 'incoming' | 'absorbing' | 'showing';

export function toNotificationRecord(info: NotificationInfo): NotificationRecord {
  const record: NotificationRecord = {
    id: info.id,
    appName: info.app_name,
    title: info.title,
    body: info.body,
    timestamp: info.timestamp,
  };
  if (info.aumid !== null && info.aumid !== undefined) record.aumid = info.aumid;
  return record;
}
