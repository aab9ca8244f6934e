import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { MotionGlobalConfig } from 'motion/react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { installTestHost } from '../bridge/testHost';
import { readLocalDateTime } from './AgendaView';
import { createBackupHandlers } from './backupMessages';
import { ProductivityPanel, type ProductivityPanelProps } from './ProductivityPanel';
import { PRODUCTIVITY_STORAGE_KEY } from './productivityState';
import { useProductivity } from './useProductivity';

const NOW = new Date(2025, 4, 20, 9, 0).getTime();

function Harness(props: Partial<ProductivityPanelProps> & { announce?: (message: string) => void }) {
  const { model, state } = useProductivity();
  const handlers = createBackupHandlers(model, props.announce ?? (() => undefined));
  return <ProductivityPanel state={state} actions={model} {...handlers} {...props} />;
}

function seed(state: Record<string, unknown>) {
  window.localStorage.setItem(
    PRODUCTIVITY_STORAGE_KEY,
    JSON.stringify({ schemaVersion: 1, updatedAt: 1, status: 'idle', tasks: [], notes: [], calendarEvents: [], ...state }),
  );
}

const task = (id: string, title: string, completed = false) => ({
  id,
  title,
  completed,
  priority: 'medium',
  createdAt: 1,
  updatedAt: 1,
});

function showView(name: 'Tasks' | 'Notes' | 'Agenda') {
  fireEvent.click(screen.getByRole('button', { name }));
}

function type(label: string, value: string) {
  fireEvent.change(screen.getByRole('textbox', { name: label }), { target: { value } });
}

// Row entrances are decoration; the test document's animation stand-in
// rejects when a running one is cancelled by a removed row.
beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});
afterAll(() => {
  MotionGlobalConfig.skipAnimations = false;
});

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});

afterEach(() => vi.useRealTimers());

describe('tasks', () => {
  it('adds a trimmed task at the top; Add stays disabled for a blank field and Enter does nothing', () => {
    seed({ tasks: [task('t1', 'Older')] });
    render(<Harness />);
    const add = screen.getByRole('button', { name: 'Add' });
    type('Add task...', '   ');
    expect(add).toBeDisabled();

    type('Add task...', '  Buy milk  ');
    fireEvent.keyDown(screen.getByRole('textbox', { name: 'Add task...' }), { key: 'Enter' });
    expect(screen.queryByRole('checkbox', { name: 'Buy milk' })).toBeNull();

    fireEvent.click(add);
    const boxes = screen.getAllByRole('checkbox');
    expect(boxes.map((box) => box.getAttribute('aria-label'))).toEqual(['Buy milk', 'Older']);
    expect(screen.getByRole('textbox', { name: 'Add task...' })).toHaveValue('');
  });

  it.each([
    ['en', '3 tasks'],
    ['tr', '3 görev'],
  ] as const)('counts tasks in %s and offers to clear the completed one', (language, countText) => {
    seed({ tasks: [task('a', 'A', true), task('b', 'B'), task('c', 'C')] });
    render(<Harness language={language} />);
    expect(screen.getByText(countText)).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Clear completed (1)' }));
    expect(screen.getAllByRole('checkbox')).toHaveLength(2);
    expect(screen.getByRole('button', { name: 'Clear completed (0)' })).toBeInTheDocument();
  });

  it('toggles a task', () => {
    seed({ tasks: [task('a', 'Call mum')] });
    render(<Harness />);
    const box = screen.getByRole('checkbox', { name: 'Call mum' });
    fireEvent.click(box);
    expect(screen.getByRole('checkbox', { name: 'Call mum' })).toHaveAttribute('aria-checked', 'true');
  });

  it('removes only on a second press within 3 s; waiting or leaving the button cancels', () => {
    seed({ tasks: [task('a', 'Alpha'), task('b', 'Beta')] });
    render(<Harness />);
    fireEvent.click(screen.getByRole('button', { name: 'remove Alpha' }));
    expect(screen.getByRole('button', { name: 'confirm? Alpha' })).toHaveTextContent('confirm?');
    act(() => vi.advanceTimersByTime(3000));
    expect(screen.getByRole('button', { name: 'remove Alpha' })).toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: 'remove Alpha' }));
    fireEvent.blur(screen.getByRole('button', { name: 'confirm? Alpha' }));
    expect(screen.getByRole('button', { name: 'remove Alpha' })).toBeInTheDocument();

    // Marking another task unmarks the first.
    fireEvent.click(screen.getByRole('button', { name: 'remove Alpha' }));
    fireEvent.click(screen.getByRole('button', { name: 'remove Beta' }));
    expect(screen.getByRole('button', { name: 'remove Alpha' })).toBeInTheDocument();

    act(() => vi.advanceTimersByTime(2999));
    fireEvent.click(screen.getByRole('button', { name: 'confirm? Beta' }));
    expect(screen.queryByRole('checkbox', { name: 'Beta' })).toBeNull();
    expect(screen.getByRole('checkbox', { name: 'Alpha' })).toBeInTheDocument();
  });

  it('shows the empty text without tasks', () => {
    render(<Harness />);
    expect(screen.getByText('No tasks yet.')).toBeInTheDocument();
  });
});

describe('notes', () => {
  it('saves, edits and updates a note; a note removed while edited is saved anew', () => {
    render(<Harness />);
    showView('Notes');
    const save = screen.getByRole('button', { name: 'Save note' });
    type('Write note...', 'body only');
    expect(save).toBeDisabled();

    type('Note title...', 'Groceries');
    type('Write note...', 'eggs\nmilk');
    fireEvent.click(save);
    expect(screen.getByText('Groceries')).toBeInTheDocument();

    fireEvent.click(screen.getByRole('button', { name: 'Edit Groceries' }));
    expect(screen.getByRole('textbox', { name: 'Note title...' })).toHaveValue('Groceries');
    expect(screen.getByRole('textbox', { name: 'Write note...' })).toHaveValue('eggs\nmilk');
    type('Note title...', 'Groceries for Sunday');
    fireEvent.click(screen.getByRole('button', { name: 'Update note' }));
    expect(screen.getByText('Groceries for Sunday')).toBeInTheDocument();
    expect(screen.queryByText('Groceries')).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Edit Groceries for Sunday' }));
    fireEvent.click(screen.getByRole('button', { name: 'remove Groceries for Sunday' }));
    fireEvent.click(screen.getByRole('button', { name: 'confirm? Groceries for Sunday' }));
    expect(screen.getByText('No notes yet.')).toBeInTheDocument();
    type('Write note...', '');
    fireEvent.click(screen.getByRole('button', { name: 'Update note' }));

    const cards = screen.getAllByRole('listitem');
    expect(cards).toHaveLength(1);
    expect(within(cards[0]!).getByText('Groceries for Sunday')).toBeInTheDocument();
    expect(within(cards[0]!).getByText('Empty note')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Save note' })).toBeInTheDocument();
  });
});

describe('agenda', () => {
  function fillEvent(title: string, start: string, end: string) {
    type('Event title...', title);
    fireEvent.change(screen.getByLabelText('Start time'), { target: { value: start } });
    fireEvent.change(screen.getByLabelText('End'), { target: { value: end } });
  }

  it('refuses an event that ends at its start and inserts valid ones in start order', () => {
    render(<Harness />);
    showView('Agenda');
    expect(screen.getByText('No upcoming events.')).toBeInTheDocument();
    const add = screen.getByRole('button', { name: 'Add event' });
    expect(add).toBeDisabled();

    fillEvent('Standup', '2025-05-21T09:00', '2025-05-21T09:00');
    fireEvent.click(add);
    expect(screen.getByText('Pick a start and end time; end must be after start.')).toBeInTheDocument();
    expect(screen.getByText('No upcoming events.')).toBeInTheDocument();

    fillEvent('Review', '2025-05-22T14:00', '2025-05-22T15:30');
    fireEvent.click(add);
    fillEvent('Standup', '2025-05-21T09:00', '2025-05-21T09:15');
    fireEvent.click(add);
    expect(screen.queryByText('Pick a start and end time; end must be after start.')).toBeNull();
    expect(screen.getByRole('textbox', { name: 'Event title...' })).toHaveValue('');

    const cards = screen.getAllByRole('listitem');
    expect(cards.map((card) => card.textContent)).toEqual([
      'StandupMay 21, 2025, 9:00 AM - 9:15 AM',
      'ReviewMay 22, 2025, 2:00 PM - 3:30 PM',
    ]);
  });

  it('formats the times for the locale', () => {
    seed({
      calendarEvents: [
        {
          id: 'e',
          title: 'Toplantı',
          startsAt: new Date(2025, 4, 21, 14, 0).getTime(),
          endsAt: new Date(2025, 4, 21, 15, 0).getTime(),
          source: 'manual',
          createdAt: 1,
          updatedAt: 1,
        },
      ],
    });
    render(<Harness locale="tr-TR" />);
    showView('Agenda');
    expect(screen.getByRole('listitem')).toHaveTextContent('Toplantı21 May 2025 14:00 - 15:00');
  });

  it.each([
    ['2025-05-21T09:30', new Date(2025, 4, 21, 9, 30).getTime()],
    ['2025-05-21', Number.NaN],
    ['', Number.NaN],
    ['2025-02-30T10:00', Number.NaN],
  ])('reads the local date-time %j', (text, expected) => {
    expect(readLocalDateTime(text)).toEqual(expected);
  });
});

describe('backup controls', () => {
  it('shows "Working…" while exporting, then nothing, and announces the outcome', async () => {
    let finish!: (value: unknown) => void;
    installTestHost({ export_productivity_backup: () => new Promise((resolve) => (finish = resolve)) });
    const announce = vi.fn();
    render(<Harness announce={announce} />);
    fireEvent.click(screen.getByRole('button', { name: 'Export' }));
    expect(screen.getByText('Working…')).toBeInTheDocument();
    await act(async () => finish({ valid: true, conflicts: [] }));
    expect(screen.queryByText('Working…')).toBeNull();
    expect(announce).toHaveBeenCalledWith('Productivity backup exported.');
  });

  it('shows "Sync conflict" after previewing a file of another schema version, keeping the tasks', async () => {
    seed({ tasks: [task('a', 'Mine')] });
    const host = installTestHost({
      import_productivity_backup: () => ({
        validation: {
          valid: false,
          conflicts: [{ reason: 'version_mismatch', message: 'Unsupported schema version 2 (expected 1).' }],
        },
      }),
    });
    render(<Harness />);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Preview import' })));
    expect(host.calls).toEqual([{ cmd: 'import_productivity_backup', args: { apply: false } }]);
    expect(screen.getByText('Sync conflict')).toBeInTheDocument();
    expect(screen.getByRole('checkbox', { name: 'Mine' })).toBeInTheDocument();
  });

  it('shows "Backup unavailable" when the apply fails, and reads the Turkish texts', async () => {
    installTestHost({ import_productivity_backup: () => { throw 'missing field `state`'; } });
    const t = (text: string) => ({ 'Backup unavailable': 'Yedek kullanılamıyor', 'Apply import': 'İçe aktarmayı uygula' })[text] ?? text;
    render(<Harness t={t} language="tr" />);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'İçe aktarmayı uygula' })));
    expect(screen.getByText('Yedek kullanılamıyor')).toBeInTheDocument();
  });

  it('keeps showing and editing after applying a file whose items have bad fields', async () => {
    installTestHost({
      import_productivity_backup: () => ({
        validation: { valid: true, conflicts: [] },
        snapshot: {
          schemaVersion: 1,
          exportedAt: 1,
          state: { tasks: [null, { id: 'x', title: 5, completed: 'no' }, task('ok', 'Fine'), task('ok', 'Twin')], notes: 'none' },
        },
      }),
    });
    render(<Harness />);
    await act(async () => fireEvent.click(screen.getByRole('button', { name: 'Apply import' })));
    expect(screen.getByText('4 tasks')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('checkbox', { name: 'Twin' }));
    expect(screen.getByRole('checkbox', { name: 'Fine' })).toHaveAttribute('aria-checked', 'true');
    showView('Notes');
    expect(screen.getByText('No notes yet.')).toBeInTheDocument();
  });
});
