import { hostApi, readStorage, writeStorage } from '../bridge';
import {
  CONTENT_LIMIT,
  PRODUCTIVITY_SCHEMA_VERSION,
  PRODUCTIVITY_STORAGE_KEY,
  TITLE_LIMIT,
  UNTITLED_NOTE,
  cutText,
  freshState,
  isPlainObject,
  makeId,
  readStoredState,
  type AgendaEvent,
  type BackupStatus,
  type Note,
  type ProductivityState,
  type Task,
} from './productivityState';

export interface BackupConflict {
  reason: string;
  message: string;
}

export interface BackupValidation {
  valid: boolean;
  conflicts: BackupConflict[];
}

export interface ProductivitySnapshotEnvelope {
  schemaVersion: number;
  exportedAt: number;
  state: unknown;
}

export interface BackupImportResult {
  validation: BackupValidation;
  snapshot?: ProductivitySnapshotEnvelope;
}

export type ImportMode = 'preview' | 'apply';

export interface ProductivityModelOptions {
  /** Wall clock in milliseconds; Date.now by default. */
  now?: () => number;
  /** Source of identifier suffixes; Math.random by default. */
  random?: () => number;
}

// Items applied from a backup are kept as they are until the next start, so
// the operations must not trip over an entry that is not an object.
const hasId = (item: unknown, id: string) => isPlainObject(item) && item.id === id;

/**
 * Tasks, notes and agenda events. The state is read from storage once; from
 * then on memory is the source of truth and every change, backup status
 * included, writes the whole state back (a failed write is ignored and the
 * next change tries again).
 */
export class ProductivityModel {
  private state: ProductivityState;
  private readonly listeners = new Set<() => void>();
  private readonly now: () => number;
  private readonly random: () => number;

  constructor(options: ProductivityModelOptions = {}) {
    this.now = options.now ?? Date.now;
    this.random = options.random ?? Math.random;
    this.state = readStoredState(readStorage(PRODUCTIVITY_STORAGE_KEY), this.now());
  }

  getState = (): ProductivityState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  addTask = (title: string, dueAt?: number): void => {
    const trimmed = title.trim();
    if (trimmed === '') return;
    const now = this.now();
    const task: Task = {
      id: makeId('task', now, this.random),
      title: cutText(trimmed, TITLE_LIMIT),
      completed: false,
      ...(typeof dueAt === 'number' && Number.isFinite(dueAt) ? { dueAt } : {}),
      priority: 'medium',
      createdAt: now,
      updatedAt: now,
    };
    this.change((state) => ({ tasks: [task, ...state.tasks] }));
  };

  toggleTask = (id: string): void => {
    const now = this.now();
    this.change((state) => ({
      tasks: state.tasks.map((task) => (hasId(task, id) ? { ...task, completed: !task.completed, updatedAt: now } : task)),
    }));
  };

  removeTask = (id: string): void => {
    this.change((state) => ({ tasks: state.tasks.filter((task) => !hasId(task, id)) }));
  };

  clearCompletedTasks = (): void => {
    this.change((state) => ({ tasks: state.tasks.filter((task) => !(isPlainObject(task) && task.completed === true)) }));
  };

  addNote = (title: string, content: string): void => {
    if (title.trim() === '' && content.trim() === '') return;
    const now = this.now();
    const note: Note = {
      id: makeId('note', now, this.random),
      title: cutText(title.trim(), TITLE_LIMIT) || UNTITLED_NOTE,
      content: cutText(content, CONTENT_LIMIT),
      createdAt: now,
      updatedAt: now,
    };
    this.change((state) => ({ notes: [note, ...state.notes] }));
  };

  updateNote = (note: Note): void => {
    const now = this.now();
    this.change((state) => ({
      notes: state.notes.map((existing) => (hasId(existing, note.id) ? { ...note, updatedAt: now } : existing)),
    }));
  };

  removeNote = (id: string): void => {
    this.change((state) => ({ notes: state.notes.filter((note) => !hasId(note, id)) }));
  };

  addAgendaEvent = (title: string, startsAt: number, endsAt: number): void => {
    const trimmed = title.trim();
    if (trimmed === '' || !(endsAt > startsAt)) return;
    const now = this.now();
    const event: AgendaEvent = {
      id: makeId('event', now, this.random),
      title: cutText(trimmed, TITLE_LIMIT),
      startsAt,
      endsAt,
      source: 'manual',
      createdAt: now,
      updatedAt: now,
    };
    // Array sorting is stable, so events with equal starts keep their order.
    this.change((state) => ({
      calendarEvents: [...state.calendarEvents, event].sort((a, b) => a.startsAt - b.startsAt),
    }));
  };

  /** Sends the state as it is now to the host's backup file. */
  exportBackup = async (): Promise<BackupValidation | null> => {
    const snapshot: ProductivitySnapshotEnvelope = {
      schemaVersion: PRODUCTIVITY_SCHEMA_VERSION,
      exportedAt: this.now(),
      state: this.state,
    };
    this.setStatus('loading');
    try {
      const answer = await hostApi.exportProductivityBackup<BackupValidation>(snapshot);
      this.setStatus(answer !== null && answer.valid === true ? 'idle' : 'conflict');
      return answer;
    } catch {
      this.setStatus('degraded');
      return null;
    }
  };

  /** Previews the backup file, or replaces tasks, notes and events with it in one step. */
  importBackup = async (mode: ImportMode): Promise<BackupValidation | null> => {
    this.setStatus('loading');
    let answer: BackupImportResult | null;
    try {
      answer = await hostApi.importProductivityBackup<BackupImportResult>(mode === 'apply');
    } catch {
      this.setStatus('degraded');
      return null;
    }
    if (answer === null) {
      this.setStatus('degraded');
      return null;
    }
    const validation = answer.validation;
    const status: BackupStatus = validation?.valid === true ? 'idle' : 'conflict';
    const imported = answer.snapshot?.state;
    if (mode === 'apply' && isPlainObject(imported)) {
      this.commit(this.overlayImportedState(imported, status));
    } else {
      this.setStatus(status);
    }
    return validation ?? null;
  };

  // The imported fields replace a fresh state as they are; their items are
  // cleaned on the next start. A list that is not a list would break every
  // later operation, so it stays empty instead.
  private overlayImportedState(imported: Record<string, unknown>, status: BackupStatus): ProductivityState {
    const now = this.now();
    const next = { ...freshState(now), ...imported } as ProductivityState;
    for (const list of ['tasks', 'notes', 'calendarEvents'] as const) {
      if (!Array.isArray(next[list])) next[list] = [];
    }
    next.status = status;
    next.updatedAt = now;
    return next;
  }

  private setStatus(status: BackupStatus): void {
    if (this.state.status === status) return;
    this.commit({ ...this.state, status });
  }

  private change(update: (state: ProductivityState) => Partial<ProductivityState>): void {
    const state = this.state;
    this.commit({ ...state, ...update(state), updatedAt: this.now() });
  }

  private commit(next: ProductivityState): void {
    this.state = next;
    writeStorage(PRODUCTIVITY_STORAGE_KEY, JSON.stringify(next));
    for (const listener of [...this.listeners]) listener();
  }
}
