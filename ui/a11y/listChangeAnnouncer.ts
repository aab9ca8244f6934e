import type { AnnouncementPriority } from './announcer';

// The spoken list-change texts stay English in every language: they are built from the words the caller
// gives and are never looked up.

/** "1 new notification", "3 new notifications", "1 notification removed", "2 notifications removed", or null. */
export function listChangeMessage(previousCount: number, newCount: number, singular: string, plural: string): string | null {
  const difference = newCount - previousCount;
  if (difference === 0) return null;
  if (difference === 1) return `1 new ${singular}`;
  if (difference > 1) return `${difference} new ${plural}`;
  if (difference === -1) return `1 ${singular} removed`;
  return `${-difference} ${plural} removed`;
}

export type ListChangeAnnouncerFn = (
  newList: readonly unknown[],
  previousList: readonly unknown[] | null | undefined,
  singular: string,
  plural: string,
  listKey?: string,
) => void;

/**
 * Announces how a list's length changed, politely. Without a previous list it compares with the count it
 * remembered for the list key (0 for a key it has not seen).
 */
export function createListChangeAnnouncer(
  announce: (message: string, priority?: AnnouncementPriority) => void,
): ListChangeAnnouncerFn {
  const counts = new Map<string, number>();
  return (newList, previousList, singular, plural, listKey = 'list') => {
    const previousCount = previousList ? previousList.length : (counts.get(listKey) ?? 0);
    const message = listChangeMessage(previousCount, newList.length, singular, plural);
    if (message === null) return;
    announce(message, 'polite');
    counts.set(listKey, newList.length);
  };
}
