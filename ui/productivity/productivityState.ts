// The stored productivity record: its shapes, limits and the rules that clean
// it whenever it is read back from storage.

export const PRODUCTIVITY_STORAGE_KEY = 'torvel_productivity_state_v1';
export const PRODUCTIVITY_SCHEMA_VERSION = 1;
export const TITLE_LIMIT = 120;
export const CONTENT_LIMIT = 2000;
export const UNTITLED_NOTE = 'Untitled note';

export type BackupStatus = 'idle' | 'loading' | 'conflict' | 'degraded';
export type TaskPriority = 'low' | 'medium' | 'high';
export type EventSource = 'external' | 'manual';

export interface Task {
  id: string;
  title: string;
  completed: boolean;
  dueAt?: number;
  priority: TaskPriority;
  createdAt: number;
  updatedAt: number;
}

export interface Note {
  id: string;
  title: string;
  content: string;
  createdAt: number;
  updatedAt: number;
}

export interface AgendaEvent {
  id: string;
  title: string;
  startsAt: number;
  endsAt: number;
  source: EventSource;
  notes?: string;
  createdAt: number;
  updatedAt: number;
}

export interface ProductivityState {
  schemaVersion: number;
  updatedAt: number;
  status: BackupStatus;
  tasks: Task[];
  notes: Note[];
  calendarEvents: AgendaEvent[];
}

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

const isFiniteNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);
const isNonEmptyString = (value: unknown): value is string => typeof value === 'string' && value.length > 0;

/**
 * Keeps the first `limit` UTF-16 units of a text. When the cut would split a
 * surrogate pair, the half character is left out too: a lone surrogate cannot
 * be carried by the host's JSON reader, so it would make every later backup fail.
 */
export function cutText(text: string, limit: number): string {
  if (text.length <= limit) return text;
  const last = text.charCodeAt(limit - 1);
  const next = text.charCodeAt(limit);
  const splitsPair = last >= 0xd800 && last <= 0xdbff && next >= 0xdc00 && next <= 0xdfff;
  return text.slice(0, splitsPair ? limit - 1 : limit);
}

export function normalisePriority(value: unknown): TaskPriority {
  return value === 'low' || value === 'medium' || value === 'high' ? value : 'medium';
}

export function normaliseSource(value: unknown): EventSource {
  return value === 'external' ? 'external' : 'manual';
}

export function freshState(now: number): ProductivityState {
  return {
    schemaVersion: PRODUCTIVITY_SCHEMA_VERSION,
    updatedAt: now,
    status: 'idle',
    tasks: [],
    notes: [],
    calendarEvents: [],
  };
}

export function readTask(value: unknown): Task | null {
  if (!isPlainObject(value)) return null;
  const { id, title, completed, dueAt, priority, createdAt, updatedAt } = value;
  if (!isNonEmptyString(id) || typeof title !== 'string' || typeof completed !== 'boolean') return null;
  if (!isFiniteNumber(createdAt) || !isFiniteNumber(updatedAt)) return null;
  // Rebuilt field by field so the stored order stays id, title, completed, dueAt, priority, ...
  return {
    id,
    title: cutText(title, TITLE_LIMIT),
    completed,
    ...(isFiniteNumber(dueAt) ? { dueAt } : {}),
    priority: normalisePriority(priority),
    createdAt,
    updatedAt,
  };
}

export function readNote(value: unknown): Note | null {
  if (!isPlainObject(value)) return null;
  const { id, title, content, createdAt, updatedAt } = value;
  if (!isNonEmptyString(id) || typeof title !== 'string' || typeof content !== 'string') return null;
  if (!isFiniteNumber(createdAt) || !isFiniteNumber(updatedAt)) return null;
  return { id, title: cutText(title, TITLE_LIMIT), content: cutText(content, CONTENT_LIMIT), createdAt, updatedAt };
}

export function readAgendaEvent(value: unknown): AgendaEvent | null {
  if (!isPlainObject(value)) return null;
  const { id, title, startsAt, endsAt, source, notes, createdAt, updatedAt } = value;
  if (!isNonEmptyString(id) || typeof title !== 'string') return null;
  if (![startsAt, endsAt, createdAt, updatedAt].every(isFiniteNumber)) return null;
  return {
    id,
    title: cutText(title, TITLE_LIMIT),
    startsAt: startsAt as number,
    endsAt: endsAt as number,
    source: normaliseSource(source),
    ...(typeof notes === 'string' ? { notes: cutText(notes, CONTENT_LIMIT) } : {}),
    createdAt: createdAt as number,
    updatedAt: updatedAt as number,
  };
}

function readList<T>(value: unknown, read: (item: unknown) => T | null): T[] {
  if (!Array.isArray(value)) return [];
  const items: T[] = [];
  for (const item of value) {
    const accepted = read(item);
    if (accepted !== null) items.push(accepted);
  }
  return items;
}

/**
 * Rebuilds the state from the stored text: damaged or foreign data gives a
 * fresh state, invalid items are dropped one by one, and the backup status
 * always starts as "idle".
 */
export function readStoredState(text: string | null, now: number): ProductivityState {
  if (text === null) return freshState(now);
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return freshState(now);
  }
  if (!isPlainObject(parsed)) return freshState(now);
  return {
    schemaVersion: PRODUCTIVITY_SCHEMA_VERSION,
    updatedAt: isFiniteNumber(parsed.updatedAt) ? parsed.updatedAt : now,
    status: 'idle',
    tasks: readList(parsed.tasks, readTask),
    notes: readList(parsed.notes, readNote),
    calendarEvents: readList(parsed.calendarEvents, readAgendaEvent),
  };
}

/** "task-1700000000000-k3j9x2": prefix, creation time, up to six base-36 characters of a random fraction. */
export function makeId(prefix: 'task' | 'note' | 'event', now: number, random: () => number): string {
  const digits = random().toString(36);
  const suffix = digits.startsWith('0.') ? digits.slice(2, 8) : '';
  return `${prefix}-${now}-${suffix}`;
}

export interface ProductivitySummary {
  taskCount: number;
  completedTaskCount: number;
  noteCount: number;
  upcomingEventCount: number;
}

/** What the assistant is told about the lists: counts only, events from now on. */
export function productivitySummary(state: ProductivityState, now: number): ProductivitySummary {
  return {
    taskCount: state.tasks.length,
    completedTaskCount: state.tasks.filter((task) => isPlainObject(task) && task.completed === true).length,
    noteCount: state.notes.length,
    upcomingEventCount: state.calendarEvents.filter(
      (event) => isPlainObject(event) && typeof event.startsAt === 'number' && event.startsAt >= now,
    ).length,
  };
}
