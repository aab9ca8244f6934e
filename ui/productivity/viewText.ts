import { isPlainObject } from './productivityState';

// Items applied from a backup are shown as they came until the next start
// cleans them, so the views read every field defensively.

export type Translate = (text: string) => string;
export type PanelLanguage = 'en' | 'tr';

export const identity: Translate = (text) => text;

export function textField(item: Record<string, unknown>, key: string): string {
  const value = item[key];
  return typeof value === 'string' ? value : '';
}

/**
 * The object entries of a list with a React key each: the id, or the id and
 * position when an id repeats or is missing (identifiers are not unique by rule).
 */
export function keyedRecords(list: readonly unknown[]): Array<{ item: Record<string, unknown>; key: string }> {
  if (!Array.isArray(list)) return [];
  const seen = new Set<string>();
  const rows: Array<{ item: Record<string, unknown>; key: string }> = [];
  list.forEach((item, index) => {
    if (!isPlainObject(item)) return;
    const id = typeof item.id === 'string' && item.id !== '' ? item.id : '';
    const key = id !== '' && !seen.has(id) ? id : `${id}#${index}`;
    seen.add(id);
    rows.push({ item, key });
  });
  return rows;
}
