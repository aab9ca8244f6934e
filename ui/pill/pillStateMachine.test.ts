import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PillStateMachine, createContentState, type PillState } from './pillStateMachine';

type Step =
  | 'enter'
  | 'leave'
  | 'click'
  | 'expand'
  | 'outside'
  | 'boot'
  | { wait: number };

function run(machine: PillStateMachine, steps: Step[]): void {
  for (const step of steps) {
    if (typeof step === 'object') {
      vi.advanceTimersByTime(step.wait);
      continue;
    }
    switch (step) {
      case 'enter': machine.handleMouseEnter(); break;
      case 'leave': machine.handleMouseLeave(); break;
      case 'click': machine.handleClick(); break;
      case 'expand': machine.expand(); break;
      case 'outside': machine.handleClickOutside(); break;
      case 'boot': machine.completeBootAnimation(); break;
    }
  }
}

const toIdle: Step[] = ['boot'];
const toHover: Step[] = ['boot', 'enter', { wait: 100 }];
const toExpanded: Step[] = ['boot', 'expand'];

describe('PillStateMachine interaction', () => {
  let machine: PillStateMachine;
  beforeEach(() => {
    vi.useFakeTimers();
    machine = new PillStateMachine();
  });
  afterEach(() => {
    machine.dispose();
    vi.useRealTimers();
  });

  const cases: Array<[string, Step[], PillState]> = [
    ['starts booting', [], 'boot'],
    ['boot completion makes it idle', toIdle, 'idle'],
    ['boot ignores pointer enter, click, expand and collapse', ['enter', 'click', 'expand', 'outside', { wait: 500 }], 'boot'],
    ['a pointer that entered during boot does not hover after boot', ['enter', { wait: 50 }, 'boot', { wait: 500 }], 'idle'],
    ['pointer enter hovers after 100 ms', [...toIdle, 'enter', { wait: 100 }], 'hover'],
    ['pointer enter has not hovered at 99 ms', [...toIdle, 'enter', { wait: 99 }], 'idle'],
    ['enter and leave within 100 ms never hovers', [...toIdle, 'enter', { wait: 60 }, 'leave', { wait: 500 }], 'idle'],
    ['re-entering restarts the hover delay', [...toIdle, 'enter', { wait: 60 }, 'enter', { wait: 60 }], 'idle'],
    ['click on an idle pill does nothing', [...toIdle, 'click'], 'idle'],
    ['expand opens an idle pill at once', [...toIdle, 'expand'], 'expanded'],
    ['expand cancels a pending hover delay', [...toIdle, 'enter', 'expand', 'outside', { wait: 200 }], 'idle'],
    ['click opens a hovering pill', [...toHover, 'click'], 'expanded'],
    ['expand opens a hovering pill', [...toHover, 'expand'], 'expanded'],
    ['leaving a hovering pill returns to idle after 120 ms', [...toHover, 'leave', { wait: 120 }], 'idle'],
    ['leaving a hovering pill is still hovering at 119 ms', [...toHover, 'leave', { wait: 119 }], 'hover'],
    ['re-entering within 120 ms keeps it hovering', [...toHover, 'leave', { wait: 100 }, 'enter', { wait: 500 }], 'hover'],
    ['leaving an expanded pill collapses after 360 ms', [...toExpanded, 'leave', { wait: 360 }], 'idle'],
    ['leaving an expanded pill is still open at 359 ms', [...toExpanded, 'leave', { wait: 359 }], 'expanded'],
    ['returning within 360 ms keeps it open', [...toExpanded, 'leave', { wait: 300 }, 'enter', { wait: 1000 }], 'expanded'],
    ['returning after 360 ms finds it idle', [...toExpanded, 'leave', { wait: 361 }, 'enter'], 'idle'],
    ['click outside collapses an expanded pill', [...toExpanded, 'outside'], 'idle'],
    ['click outside leaves a hovering pill alone', [...toHover, 'outside'], 'hover'],
    ['expand on an expanded pill changes nothing', [...toExpanded, 'expand'], 'expanded'],
    ['boot completion makes any state idle', [...toExpanded, 'boot'], 'idle'],
    // The delays read the state when they fire: a leave delay started while hovering also demotes a pill
    // that was clicked open meanwhile, and one that finds the pill already idle leaves it idle.
    ['a leave delay from hover demotes a pill expanded meanwhile', [...toHover, 'leave', 'click', { wait: 120 }], 'idle'],
    ['a leave delay that finds the pill collapsed leaves it idle', [...toExpanded, 'leave', 'outside', { wait: 400 }], 'idle'],
    ['a hover delay firing on an expanded pill keeps it expanded', [...toIdle, 'enter', { wait: 50 }, 'boot', 'expand', { wait: 100 }], 'expanded'],
  ];

  it.each(cases)('%s', (_name, steps, expected) => {
    run(machine, steps);
    expect(machine.getSnapshot().state).toBe(expected);
  });

  it('exposes exactly one true flag per state', () => {
    const flags = (): boolean[] => {
      const s = machine.getSnapshot();
      return [s.isBooting, s.isIdle, s.isHovering, s.isExpanded];
    };
    expect(flags()).toEqual([true, false, false, false]);
    run(machine, toIdle);
    expect(flags()).toEqual([false, true, false, false]);
    run(machine, ['enter', { wait: 100 }]);
    expect(flags()).toEqual([false, false, true, false]);
    run(machine, ['click']);
    expect(flags()).toEqual([false, false, false, true]);
  });

  it('tells subscribers of changes and stops after unsubscribe', () => {
    const listener = vi.fn();
    const stop = machine.subscribe(listener);
    machine.completeBootAnimation();
    expect(listener).toHaveBeenCalled();
    listener.mockClear();
    stop();
    machine.expand();
    expect(listener).not.toHaveBeenCalled();
    expect(machine.getSnapshot().isExpanded).toBe(true);
  });

  it('disposal cancels the hover and leave delays', () => {
    run(machine, [...toHover, 'leave']);
    machine.dispose();
    vi.advanceTimersByTime(1000);
    expect(machine.getSnapshot().state).toBe('hover');
    const other = new PillStateMachine();
    run(other, [...toIdle, 'enter']);
    other.dispose();
    vi.advanceTimersByTime(1000);
    expect(other.getSnapshot().state).toBe('idle');
  });
});

describe('PillStateMachine content queue', () => {
  let machine: PillStateMachine;
  beforeEach(() => {
    vi.useFakeTimers();
    vi.setSystemTime(new Date('2025-03-01T10:00:00Z'));
    machine = new PillStateMachine();
  });
  afterEach(() => {
    machine.dispose();
    vi.useRealTimers();
  });

  const types = (): string[] => machine.getSnapshot().contentStates.map((r) => r.type);

  it('builds ids from type, creation time and a short random suffix, and priorities from the type', () => {
    const table: Array<[Parameters<typeof createContentState>[0], number]> = [
      ['timer_alert', 40], ['media', 30], ['notification', 20], ['timer_running', 10], ['idle', 0],
    ];
    for (const [type, priority] of table) {
      const record = createContentState(type);
      expect(record.id).toMatch(new RegExp(`^${type}-${Date.now()}-[0-9a-z]{1,7}$`));
      expect(record.priority).toBe(priority);
      expect(record.timestamp).toBe(Date.now());
      expect('data' in record).toBe(false);
    }
  });

  it('orders by priority, highest first, with equal priorities in arrival order', () => {
    machine.setTimerState({ label: 'Focus', totalSeconds: 60, remainingSeconds: 50, isPaused: false });
    machine.showNotification({ title: 'first' });
    machine.setMediaState({ title: 'Song' });
    machine.showNotification({ title: 'second' });
    machine.setTimerAlert({ label: 'Focus', completedAt: 1 });
    expect(types()).toEqual(['timer_alert', 'media', 'notification', 'notification', 'timer_running']);
    const notes = machine.getSnapshot().contentStates.filter((r) => r.type === 'notification');
    expect(notes.map((r) => r.data?.title)).toEqual(['first', 'second']);
  });

  it('puts a finished timer ahead of a running one, the running one in the background', () => {
    machine.setTimerState({ label: 'Focus', totalSeconds: 60, remainingSeconds: 0, isPaused: false });
    machine.setTimerAlert({ label: 'Focus', completedAt: Date.now() });
    const s = machine.getSnapshot();
    expect(s.activeContentState?.type).toBe('timer_alert');
    expect(s.backgroundStates.map((r) => r.type)).toEqual(['timer_running']);
  });

  it('keeps one timer record when the timer reports every second, each with a new id', () => {
    const ids = new Set<string>();
    for (let remaining = 10; remaining > 0; remaining -= 1) {
      machine.setTimerState({ label: 'Focus', totalSeconds: 10, remainingSeconds: remaining, isPaused: false });
      vi.advanceTimersByTime(1000);
      const timers = machine.getSnapshot().contentStates.filter((r) => r.type === 'timer_running');
      expect(timers).toHaveLength(1);
      ids.add(timers[0]!.id);
    }
    expect(ids.size).toBe(10);
    expect(machine.getSnapshot().activeContentState?.data?.remainingSeconds).toBe(1);
    machine.setTimerState(null);
    expect(types()).toEqual([]);
  });

  it('replaces records of the same type on add, except notifications', () => {
    machine.addContentState(createContentState('media', { title: 'a' }));
    machine.addContentState(createContentState('media', { title: 'b' }));
    machine.addContentState(createContentState('notification', { n: 1 }));
    machine.addContentState(createContentState('notification', { n: 2 }));
    expect(types()).toEqual(['media', 'notification', 'notification']);
    expect(machine.getSnapshot().activeContentState?.data?.title).toBe('b');
  });

  it('expires each notification 5000 ms after it was shown and stamps expiresAt', () => {
    machine.showNotification({ title: 'first' });
    vi.advanceTimersByTime(2000);
    machine.showNotification({ title: 'second' });
    const [first, second] = machine.getSnapshot().contentStates;
    expect(first?.data?.expiresAt).toBe(first!.timestamp + 5000);
    expect(second?.data?.expiresAt).toBe(second!.timestamp + 5000);
    vi.advanceTimersByTime(2999);
    expect(types()).toEqual(['notification', 'notification']);
    vi.advanceTimersByTime(1);
    expect(machine.getSnapshot().contentStates.map((r) => r.data?.title)).toEqual(['second']);
    vi.advanceTimersByTime(2000);
    expect(types()).toEqual([]);
  });

  it('disposal cancels pending notification expiry', () => {
    machine.showNotification({ title: 'kept' });
    machine.dispose();
    vi.advanceTimersByTime(10_000);
    expect(types()).toEqual(['notification']);
  });

  it('merges payload updates in place and ignores records without payload or unknown ids', () => {
    machine.setMediaState({ title: 'a', artist: 'x' });
    machine.addContentState(createContentState('timer_running'));
    const before = machine.getSnapshot().contentStates;
    const media = before[0]!;
    machine.updateContentState(media.id, { title: 'b' });
    const after = machine.getSnapshot().contentStates;
    expect(after[0]).toEqual({ ...media, data: { title: 'b', artist: 'x' } });
    const bare = after[1]!;
    machine.updateContentState(bare.id, { title: 'c' });
    machine.updateContentState('media-0-missing', { title: 'c' });
    expect(machine.getSnapshot().contentStates[1]).toBe(bare);
    expect(machine.getSnapshot().contentStates[0]?.data).toEqual({ title: 'b', artist: 'x' });
  });

  it('removes by id and clears by type or entirely', () => {
    machine.setMediaState({ title: 'a' });
    machine.showNotification({ n: 1 });
    machine.showNotification({ n: 2 });
    machine.setTimerState({ label: '', totalSeconds: 1, remainingSeconds: 1, isPaused: true });
    machine.removeContentState(machine.getSnapshot().contentStates[0]!.id);
    expect(types()).toEqual(['notification', 'notification', 'timer_running']);
    machine.clearContentStates('notification');
    expect(types()).toEqual(['timer_running']);
    machine.setMediaState({ title: 'b' });
    machine.clearContentStates();
    const s = machine.getSnapshot();
    expect(s.contentStates).toEqual([]);
    expect(s.activeContentState).toBeNull();
    expect(s.backgroundStates).toEqual([]);
  });
});
