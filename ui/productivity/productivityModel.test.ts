import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installTestHost } from '../bridge/testHost';
import { backupMessage, createBackupHandlers } from './backupMessages';
import { ProductivityModel, type BackupValidation } from './productivityModel';
import {
  PRODUCTIVITY_STORAGE_KEY,
  cutText,
  makeId,
  productivitySummary,
  type AgendaEvent,
  type Note,
  type ProductivityState,
  type Task,
} from './productivityState';

const NOW = Date.UTC(2025, 0, 15, 9, 0, 0);
const LATER = NOW + 60_000;

const task = (id: string, extra: Record<string, unknown> = {}): Task => ({
  id,
  title: `Task ${id}`,
  completed: false,
  priority: 'medium',
  createdAt: 1,
  updatedAt: 1,
  ...extra,
}) as Task;
const note = (id: string, extra: Record<string, unknown> = {}): Note => ({
  id,
  title: `Note ${id}`,
  content: '',
  createdAt: 1,
  updatedAt: 1,
  ...extra,
}) as Note;
const event = (id: string, startsAt: number, extra: Record<string, unknown> = {}): AgendaEvent => ({
  id,
  title: `Event ${id}`,
  startsAt,
  endsAt: startsAt + 1000,
  source: 'manual',
  createdAt: 1,
  updatedAt: 1,
  ...extra,
}) as AgendaEvent;

function store(value: unknown): void {
  window.localStorage.setItem(PRODUCTIVITY_STORAGE_KEY, typeof value === 'string' ? value : JSON.stringify(value));
}

function stored(): ProductivityState {
  return JSON.parse(window.localStorage.getItem(PRODUCTIVITY_STORAGE_KEY) ?? 'null');
}

function modelWith(state: Partial<ProductivityState> = {}): ProductivityModel {
  store({ schemaVersion: 1, updatedAt: 5, status: 'idle', tasks: [], notes: [], calendarEvents: [], ...state });
  const model = new ProductivityModel({ random: () => 0.123456789 });
  vi.setSystemTime(LATER);
  return model;
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});

afterEach(() => {
  vi.useRealTimers();
});

describe('reading the stored state', () => {
  const fresh = { schemaVersion: 1, updatedAt: NOW, status: 'idle', tasks: [], notes: [], calendarEvents: [] };

  it.each([
    ['nothing stored', null],
    ['a JSON array', '[{"tasks":[]}]'],
    ['text that is not JSON', 'tasks: none'],
    ['JSON null', 'null'],
  ])('starts fresh from %s', (_name, text) => {
    if (text !== null) store(text);
    expect(new ProductivityModel().getState()).toEqual(fresh);
  });

  it('rebuilds the lists item by item and resets the status', () => {
    store({
      schemaVersion: 7,
      updatedAt: 42,
      status: 'loading',
      tasks: [
        task('a', { priority: 'urgent', dueAt: 'tomorrow', extra: true }),
        task('b', { completed: 'yes' }),
        task('c', { dueAt: 99, priority: 'high', title: 'x'.repeat(130) }),
        task('', {}),
        null,
      ],
      notes: [note('n1', { content: 'y'.repeat(3000) }), note('n2', { content: 5 }), 'note'],
      calendarEvents: [
        event('late', 900, { source: 'calendar', notes: 7 }),
        event('early', 100, { source: 'external', notes: 'z'.repeat(2100) }),
        event('bad', Number.NaN),
      ],
    });
    const state = new ProductivityModel().getState();
    expect(state.status).toBe('idle');
    expect(state.schemaVersion).toBe(1);
    expect(state.updatedAt).toBe(42);
    expect(state.tasks).toEqual([
      { id: 'a', title: 'Task a', completed: false, priority: 'medium', createdAt: 1, updatedAt: 1 },
      { id: 'c', title: 'x'.repeat(120), completed: false, dueAt: 99, priority: 'high', createdAt: 1, updatedAt: 1 },
    ]);
    expect(Object.keys(state.tasks[1]!)).toEqual(['id', 'title', 'completed', 'dueAt', 'priority', 'createdAt', 'updatedAt']);
    expect(state.notes).toEqual([{ ...note('n1'), content: 'y'.repeat(2000) }]);
    // Events keep their stored order on reading.
    expect(state.calendarEvents.map((e) => [e.id, e.source, e.notes?.length])).toEqual([
      ['late', 'manual', undefined],
      ['early', 'external', 2000],
    ]);
    expect('notes' in state.calendarEvents[0]!).toBe(false);
  });

  it('takes the time of reading when the stored time is not a finite number, and drops lists that are not lists', () => {
    store({ updatedAt: 'yesterday', tasks: { a: task('a') }, notes: null });
    expect(new ProductivityModel().getState()).toEqual(fresh);
  });
});

describe('operations', () => {
  type Case = {
    name: string;
    start?: Partial<ProductivityState>;
    run: (model: ProductivityModel) => void;
    expect: (state: ProductivityState) => void;
  };

  const changes: Case[] = [
    {
      name: 'addTask puts the trimmed title first',
      start: { tasks: [task('old')] },
      run: (m) => m.addTask('  Buy milk  '),
      expect: (s) => {
        expect(s.tasks.map((t) => t.title)).toEqual(['Buy milk', 'Task old']);
        expect(s.tasks[0]).toEqual({
          id: `task-${LATER}-4fzzzx`,
          title: 'Buy milk',
          completed: false,
          priority: 'medium',
          createdAt: LATER,
          updatedAt: LATER,
        });
      },
    },
    {
      name: 'addTask keeps a due time and cuts long titles',
      run: (m) => m.addTask('t'.repeat(121), 777),
      expect: (s) => expect(s.tasks[0]).toMatchObject({ title: 't'.repeat(120), dueAt: 777 }),
    },
    {
      name: 'toggleTask flips one task and stamps it',
      start: { tasks: [task('a'), task('b')] },
      run: (m) => m.toggleTask('b'),
      expect: (s) => expect(s.tasks.map((t) => [t.completed, t.updatedAt])).toEqual([[false, 1], [true, LATER]]),
    },
    {
      name: 'clearCompletedTasks removes only completed tasks',
      start: { tasks: [task('a', { completed: true }), task('b')] },
      run: (m) => m.clearCompletedTasks(),
      expect: (s) => expect(s.tasks.map((t) => t.id)).toEqual(['b']),
    },
    {
      name: 'addNote with a blank title is an untitled note; content is kept as typed',
      run: (m) => m.addNote('   ', ' x '),
      expect: (s) => expect(s.notes[0]).toMatchObject({ id: `note-${LATER}-4fzzzx`, title: 'Untitled note', content: ' x ' }),
    },
    {
      name: 'addNote cuts title and content',
      run: (m) => m.addNote(` ${'a'.repeat(125)}`, 'c'.repeat(2500)),
      expect: (s) => expect([s.notes[0]!.title.length, s.notes[0]!.content.length]).toEqual([120, 2000]),
    },
    {
      name: 'updateNote replaces the note with the same id',
      start: { notes: [note('n1'), note('n2')] },
      run: (m) => m.updateNote({ ...note('n2'), title: 'Renamed', content: 'Body' }),
      expect: (s) =>
        expect(s.notes[1]).toEqual({ id: 'n2', title: 'Renamed', content: 'Body', createdAt: 1, updatedAt: LATER }),
    },
    {
      name: 'removeNote removes that note',
      start: { notes: [note('n1'), note('n2')] },
      run: (m) => m.removeNote('n1'),
      expect: (s) => expect(s.notes.map((n) => n.id)).toEqual(['n2']),
    },
    {
      name: 'addAgendaEvent sorts by start, keeping the order of equal starts',
      start: { calendarEvents: [event('x', 500), event('y', 900)] },
      run: (m) => {
        m.addAgendaEvent(' Standup ', 100, 200);
        m.addAgendaEvent('Review', 500, 600);
      },
      expect: (s) => {
        expect(s.calendarEvents.map((e) => e.title)).toEqual(['Standup', 'Event x', 'Review', 'Event y']);
        expect(s.calendarEvents[0]).toEqual({
          id: `event-${LATER}-4fzzzx`,
          title: 'Standup',
          startsAt: 100,
          endsAt: 200,
          source: 'manual',
          createdAt: LATER,
          updatedAt: LATER,
        });
      },
    },
  ];

  it.each(changes)('$name, stamping and storing the state', ({ start, run, expect: check }) => {
    const model = modelWith(start);
    run(model);
    const state = model.getState();
    check(state);
    expect(state.updatedAt).toBe(LATER);
    expect(stored()).toEqual(state);
  });

  const touchOnly: Case[] = [
    { name: 'clearCompletedTasks with nothing completed', run: (m) => m.clearCompletedTasks(), expect: () => {} },
    { name: 'toggleTask of an unknown id', run: (m) => m.toggleTask('nope'), expect: () => {} },
    { name: 'removeTask of an unknown id', run: (m) => m.removeTask('nope'), expect: () => {} },
    { name: 'removeNote of an unknown id', run: (m) => m.removeNote('nope'), expect: () => {} },
    { name: 'updateNote of an unknown id', run: (m) => m.updateNote(note('nope') ), expect: () => {} },
  ];

  it.each(touchOnly)('$name changes only the time stamp', ({ run }) => {
    const model = modelWith({ tasks: [task('a')], notes: [note('n')] });
    const before = model.getState();
    run(model);
    expect(model.getState()).toEqual({ ...before, updatedAt: LATER });
    expect(stored().updatedAt).toBe(LATER);
  });

  const noOps: Case[] = [
    { name: 'addTask with a blank title', run: (m) => m.addTask('   '), expect: () => {} },
    { name: 'addNote with blank title and content', run: (m) => m.addNote(' ', '\n'), expect: () => {} },
    { name: 'addAgendaEvent ending at its start', run: (m) => m.addAgendaEvent('Call', 100, 100), expect: () => {} },
    { name: 'addAgendaEvent ending before its start', run: (m) => m.addAgendaEvent('Call', 100, 50), expect: () => {} },
    { name: 'addAgendaEvent with a blank title', run: (m) => m.addAgendaEvent('  ', 100, 200), expect: () => {} },
  ];

  it.each(noOps)('$name changes nothing at all', ({ run }) => {
    const model = modelWith();
    const before = model.getState();
    const listener = vi.fn();
    model.subscribe(listener);
    run(model);
    expect(model.getState()).toBe(before);
    expect(listener).not.toHaveBeenCalled();
    expect(stored().updatedAt).toBe(5);
  });

  it('applies two calls in a row to the latest state', () => {
    const model = modelWith();
    model.addTask('one');
    model.addTask('two');
    expect(model.getState().tasks.map((t) => t.title)).toEqual(['two', 'one']);
  });

  it('keeps working in memory when storage refuses writes', () => {
    const model = modelWith();
    const setItem = vi.spyOn(window.localStorage, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    model.addTask('kept in memory');
    setItem.mockRestore();
    expect(model.getState().tasks).toHaveLength(1);
    expect(stored().tasks).toEqual([]);
    // The next change writes the whole state again.
    model.addTask('second');
    expect(stored().tasks.map((t) => t.title)).toEqual(['second', 'kept in memory']);
  });
});

describe('texts and identifiers', () => {
  it('cuts by UTF-16 units without splitting a character in two', () => {
    expect(cutText('abcdef', 4)).toBe('abcd');
    expect(cutText('abc😀', 4)).toBe('abc');
    expect(cutText('ab😀', 4)).toBe('ab😀');
  });

  it('builds identifiers from the prefix, the time and a base-36 suffix of up to six characters', () => {
    expect(makeId('note', 123, () => 0.5)).toBe('note-123-i');
    expect(makeId('event', 123, () => 0.987654321)).toMatch(/^event-123-[0-9a-z]{6}$/);
  });

  it('summarises counts for the assistant, counting events from now on', () => {
    const state = {
      ...modelWith().getState(),
      tasks: [task('a', { completed: true }), task('b')],
      notes: [note('n')],
      calendarEvents: [event('past', NOW - 1), event('now', NOW), event('soon', NOW + 1)],
    } as ProductivityState;
    expect(productivitySummary(state, NOW)).toEqual({
      taskCount: 2,
      completedTaskCount: 1,
      noteCount: 1,
      upcomingEventCount: 2,
    });
  });
});

describe('backup', () => {
  const valid = { valid: true, conflicts: [] };
  const mismatch = {
    valid: false,
    conflicts: [{ reason: 'version_mismatch', message: 'Unsupported schema version 2 (expected 1).' }],
  };

  it('exports the state as it was when the export began, showing "loading" meanwhile', async () => {
    const model = modelWith({ tasks: [task('a')] });
    const before = model.getState();
    let release!: (value: unknown) => void;
    const host = installTestHost({
      export_productivity_backup: () => new Promise((resolve) => (release = resolve)),
    });
    const done = model.exportBackup();
    expect(model.getState().status).toBe('loading');
    expect(stored().status).toBe('loading');
    model.addTask('added while exporting');
    release(valid);
    await expect(done).resolves.toEqual(valid);
    expect(host.calls[0]!.args).toEqual({ snapshot: { schemaVersion: 1, exportedAt: LATER, state: before } });
    expect(model.getState().status).toBe('idle');
    expect(model.getState().tasks).toHaveLength(2);
  });

  it.each([
    ['an invalid answer', () => mismatch, 'conflict', mismatch],
    ['a host failure', () => { throw 'Permission denied (os error 13)'; }, 'degraded', null],
  ])('export with %s ends in the matching status', async (_name, handler, status, answer) => {
    const model = modelWith();
    installTestHost({ export_productivity_backup: handler });
    await expect(model.exportBackup()).resolves.toEqual(answer);
    expect(model.getState().status).toBe(status);
  });

  it('a call that times out ends in "degraded"', async () => {
    const model = modelWith();
    installTestHost({ import_productivity_backup: () => new Promise(() => {}) });
    const done = model.importBackup('preview');
    await vi.advanceTimersByTimeAsync(10_000);
    await expect(done).resolves.toBeNull();
    expect(model.getState().status).toBe('degraded');
  });

  it('without a host, export ends in "conflict" and import in "degraded"', async () => {
    const model = modelWith();
    await expect(model.exportBackup()).resolves.toBeNull();
    expect(model.getState().status).toBe('conflict');
    await expect(model.importBackup('apply')).resolves.toBeNull();
    expect(model.getState().status).toBe('degraded');
  });

  it('preview reports the file without touching the lists', async () => {
    const model = modelWith({ tasks: [task('mine')] });
    const host = installTestHost({ import_productivity_backup: () => ({ validation: valid }) });
    await expect(model.importBackup('preview')).resolves.toEqual(valid);
    expect(host.calls[0]!.args).toEqual({ apply: false });
    expect(model.getState().tasks.map((t) => t.id)).toEqual(['mine']);
    expect(model.getState().status).toBe('idle');
  });

  it.each(['preview', 'apply'] as const)('%s of another schema version is a conflict and keeps the lists', async (mode) => {
    const model = modelWith({ tasks: [task('mine')] });
    installTestHost({ import_productivity_backup: () => ({ validation: mismatch }) });
    await expect(model.importBackup(mode)).resolves.toEqual(mismatch);
    expect(model.getState().status).toBe('conflict');
    expect(model.getState().tasks.map((t) => t.id)).toEqual(['mine']);
  });

  it('apply replaces the lists as they are, and the next start cleans them', async () => {
    const model = modelWith({ tasks: [task('mine')], notes: [note('n')] });
    const imported = {
      schemaVersion: 1,
      updatedAt: 3,
      status: 'conflict',
      tasks: [task('good'), task('bad', { completed: 'no' })],
      calendarEvents: 'not a list',
    };
    const host = installTestHost({
      import_productivity_backup: () => ({ validation: valid, snapshot: { schemaVersion: 1, exportedAt: 2, state: imported } }),
    });
    await expect(model.importBackup('apply')).resolves.toEqual(valid);
    expect(host.calls[0]!.args).toEqual({ apply: true });
    const state = model.getState();
    expect(state).toMatchObject({ status: 'idle', updatedAt: LATER, notes: [], calendarEvents: [] });
    expect(state.tasks.map((t) => t.id)).toEqual(['good', 'bad']);

    const restarted = new ProductivityModel().getState();
    expect(restarted.tasks.map((t) => t.id)).toEqual(['good']);
  });

  it('apply of a snapshot whose state is not a record leaves the lists alone', async () => {
    const model = modelWith({ tasks: [task('mine')] });
    installTestHost({
      import_productivity_backup: () => ({ validation: valid, snapshot: { schemaVersion: 1, exportedAt: 2, state: 5 } }),
    });
    await model.importBackup('apply');
    expect(model.getState().tasks.map((t) => t.id)).toEqual(['mine']);
    expect(model.getState().status).toBe('idle');
  });

  it.each([
    ['export', valid, 'Productivity backup exported.'],
    ['export', null, 'Backup export failed. Check your network or storage and try again.'],
    ['preview', valid, 'Backup preview valid, ready to apply.'],
    [
      'preview',
      mismatch,
      'Backup preview has conflicts. 1 conflict. Unsupported schema version 2 (expected 1). Review before applying.',
    ],
    [
      'apply',
      { valid: false, conflicts: [{ reason: 'a', message: '' }, { reason: 'b', message: 'Second.' }] },
      'Backup not applied. 2 conflicts. Review before applying.',
    ],
    ['apply', { valid: false, conflicts: [] }, 'Backup not applied. Check your network or storage and try again.'],
    ['apply', valid, 'Backup applied.'],
  ] as const)('%s answered %j is announced as "%s"', (action, result, message) => {
    expect(backupMessage(action, result as BackupValidation | null)).toBe(message);
  });

  it('the panel handlers announce the outcome of each action', async () => {
    const model = modelWith();
    installTestHost({
      export_productivity_backup: () => valid,
      import_productivity_backup: () => ({ validation: mismatch }),
    });
    const announce = vi.fn();
    const handlers = createBackupHandlers(model, announce);
    await handlers.onExport();
    await handlers.onPreviewImport();
    expect(announce.mock.calls).toEqual([
      ['Productivity backup exported.'],
      ['Backup preview has conflicts. 1 conflict. Unsupported schema version 2 (expected 1). Review before applying.'],
    ]);
  });
});
