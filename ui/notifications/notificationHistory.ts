import { readStorage, removeStorage, writeStorage } from '../bridge';
import type { NotificationRecord } from './notificationTypes';

export const kHistoryStorageKey = 'torvel_notification_history_v1';
export const kHistoryLimit = 200;

/**
 * Which notification a record is. Notification servers number from 1 again whenever they start, so an id
 * alone names a different notification after every log-in or crash; together with its creation time it
 * names one notification for good (a server that replaces a notification's content keeps both).
 */
export function notificationKey(record: Pick<NotificationRecord, 'id' | 'timestamp'>): string {
  return `${record.id}@${record.timestamp}`;
}

/**
 * The history with a batch laid over it: a record of the batch replaces the stored record of the same
 * notification, the result is newest first and at most 200 long. An empty batch changes nothing.
 */
export function mergeHistory(
  history: readonly NotificationRecord[],
  batch: readonly NotificationRecord[],
): readonly NotificationRecord[] {
  if (batch.length === 0) return history;
  const byKey = new Map<string, NotificationRecord>();
  for (const record of batch) byKey.set(notificationKey(record), record);
  for (const record of history) if (!byKey.has(notificationKey(record))) byKey.set(notificationKey(record), record);
  return [...byKey.values()].sort((a, b) => b.timestamp - a.timestamp).slice(0, kHistoryLimit);
}

function isStoredRecord(value: unknown): value is Record<string, unknown> {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) return false;
  const entry = value as Record<string, unknown>;
  return (
    typeof entry.id === 'number' &&
    typeof entry.timestamp === 'number' &&
    typeof entry.appName === 'string' &&
    typeof entry.title === 'string' &&
    typeof entry.body === 'string'
  );
}

/** The stored history; entries of the wrong shape are dropped, and anything unreadable reads as empty. */
export function loadHistory(): NotificationRecord[] {
  try {
    const text = readStorage(kHistoryStorageKey);
    if (text === null) return [];
    const parsed: unknown = JSON.parse(text);
    if (!Array.isArray(parsed)) return [];
    const records: NotificationRecord[] = [];
    for (const entry of parsed) {
      if (!isStoredRecord(entry)) continue;
      const record: NotificationRecord = {
        id: entry.id as number,
        appName: entry.appName as string,
        title: entry.title as string,
        body: entry.body as string,
        timestamp: entry.timestamp as number,
      };
      if (typeof entry.aumid === 'string') record.aumid = entry.aumid;
      records.push(record);
    }
    return records.slice(0, kHistoryLimit);
  } catch {
    return [];
  }
}

export function saveHistory(history: readonly NotificationRecord[]): void {
  writeStorage(kHistoryStorageKey, JSON.stringify(history.slice(0, kHistoryLimit)));
}

export function forgetHistory(): void {
  removeStorage(kHistoryStorageKey);
}
