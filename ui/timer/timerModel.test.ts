import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  FocusTimerModel,
  INITIAL_TIMER_STATE,
  TIMER_CATEGORY_KEY,
  TIMER_PRESETS,
  TIMER_STATS_KEY,
  formatTime,
  type TimerState,
} from './timerModel';
import { createTimerObservers, dismissTimerAlert } from './timerObservers';
import { timerAnnouncements } from './timerAnnouncements';

const START = Date.UTC(2025, 2, 1, 8, 0, 0);
const [pomodoro, deepWork, quickFocus] = TIMER_PRESETS as [
  (typeof TIMER_PRESETS)[0],
  (typeof TIMER_PRESETS)[0],
  (typeof TIMER_PRESETS)[0],
];

function storedStats() {
  return JSON.parse(window.localStorage.getItem(TIMER_STATS_KEY) ?? 'null');
}

let models: FocusTimerModel[] = [];
function createModel(options: ConstructorParameters<typeof FocusTimerModel>[0] = {}) {
  const model = new FocusTimerModel(options);
  models.push(model);
  return model;
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(START);
});

afterEach(() => {
  for (const model of models) model.dispose();
  models = [];
  vi.useRealTimers();
});

describe('countdown', () => {
  it('measures a custom countdown of 0.01 minutes as the one-second minimum', () => {
    const model = createModel();
    model.startTimer({ label: 'Blink', minutes: 0.01 });
    expect(model.getSnapshot().timer).toEqual({
      isActive: true,
      isPaused: false,
      label: 'Blink',
      totalSeconds: 1,
      remainingSeconds: 1,
      isComplete: false,
    });
    vi.advanceTimersByTime(999);
    expect(model.getSnapshot().timer.isComplete).toBe(false);
    vi.advanceTimersByTime(250);
    expect(model.getSnapshot().timer).toMatchObject({ isActive: false, isComplete: true, remainingSeconds: 0, totalSeconds: 1 });
    expect(model.getSnapshot().progress).toBe(0);
  });

  it('reports each displayed second once, never showing 0 while running', () => {
    const seen: number[] = [];
    const model = createModel({ onStateChange: (s) => s.isActive && seen.push(s.remainingSeconds) });
    model.startTimer({ label: 'Short', minutes: 3 / 60 });
    vi.advanceTimersByTime(3000);
    expect(seen).toEqual([3, 2, 1]);
    expect(model.getSnapshot().timer.isComplete).toBe(true);
  });

  it('resumes from the second shown at pause, whatever the wall clock did meanwhile', () => {
    const model = createModel();
    model.startTimer({ label: 'Read', minutes: 0.5 });
    vi.advanceTimersByTime(20_000);
    expect(formatTime(model.getSnapshot().timer.remainingSeconds)).toBe('00:10');
    model.pauseTimer();
    // An hour passes (a suspended laptop): nothing moves while paused.
    vi.setSystemTime(Date.now() + 3_600_000);
    vi.advanceTimersByTime(5000);
    expect(model.getSnapshot().timer).toMatchObject({ isPaused: true, remainingSeconds: 10 });

    model.resumeTimer();
    vi.advanceTimersByTime(9_750);
    expect(model.getSnapshot().timer).toMatchObject({ isActive: true, remainingSeconds: 1 });
    vi.advanceTimersByTime(250);
    expect(model.getSnapshot().timer.isComplete).toBe(true);
  });

  it('completes at once, crediting the full planned length, when a throttled tick comes after the end', () => {
    const model = createModel();
    model.startTimer(pomodoro);
    vi.setSystemTime(START + 40 * 60_000);
    vi.advanceTimersByTime(250);
    expect(model.getSnapshot().timer.isComplete).toBe(true);
    expect(model.getSnapshot().stats).toEqual({
      sessionsCompleted: 1,
      totalFocusSeconds: 25 * 60,
      lastCompletedAt: START + 40 * 60_000 + 250,
      byCategory: { focus: { sessions: 1, focusSeconds: 25 * 60 } },
    });
    expect(storedStats()).toEqual(model.getSnapshot().stats);
  });

  it.each([
    ['pause when idle', (m: FocusTimerModel) => m.pauseTimer()],
    ['resume when running', (m: FocusTimerModel) => m.resumeTimer()],
    ['dismiss without an alert', (m: FocusTimerModel) => m.dismissAlert()],
    ['an unknown category', (m: FocusTimerModel) => m.setSelectedCategory('sleep')],
  ])('ignores %s', (name, operation) => {
    const model = createModel();
    if (name === 'resume when running') model.startTimer(quickFocus);
    const before = model.getSnapshot();
    operation(model);
    expect(model.getSnapshot()).toBe(before);
  });

  it('pausing twice keeps the first pause', () => {
    const model = createModel();
    model.startTimer(quickFocus);
    vi.advanceTimersByTime(1500);
    model.pauseTimer();
    const paused = model.getSnapshot();
    model.pauseTimer();
    expect(model.getSnapshot()).toBe(paused);
    expect(paused.timer).toMatchObject({ isPaused: true, remainingSeconds: 15 * 60 - 1 });
  });
});

describe('statistics and categories', () => {
  it('counts a replaced or stopped countdown nowhere', () => {
    const model = createModel();
    model.startTimer(pomodoro);
    vi.advanceTimersByTime(60_000);
    model.startTimer({ label: 'Tiny', minutes: 1 / 60 });
    expect(model.getSnapshot().timer).toMatchObject({ label: 'Tiny', totalSeconds: 1 });
    vi.advanceTimersByTime(1000);
    model.startTimer(deepWork);
    model.stopTimer();
    expect(model.getSnapshot().timer).toEqual(INITIAL_TIMER_STATE);
    vi.advanceTimersByTime(60 * 60_000);
    expect(model.getSnapshot().stats).toMatchObject({ sessionsCompleted: 1, totalFocusSeconds: 1 });
  });

  it('credits the category selected at the start, and adds up completions per category', () => {
    const model = createModel();
    model.setSelectedCategory('work');
    expect(window.localStorage.getItem(TIMER_CATEGORY_KEY)).toBe('work');

    model.startTimer(pomodoro);
    model.setSelectedCategory('study');
    vi.advanceTimersByTime(25 * 60_000);
    model.setSelectedCategory('work');
    model.startTimer(deepWork);
    model.setSelectedCategory('personal');
    vi.advanceTimersByTime(50 * 60_000);

    const stats = model.getSnapshot().stats;
    expect(stats.byCategory).toEqual({ work: { sessions: 2, focusSeconds: 75 * 60 } });
    expect(stats.totalFocusSeconds).toBe(75 * 60);
    expect(stats.sessionsCompleted).toBe(2);
    expect(model.getSnapshot().selectedCategory).toBe('personal');
  });

  it.each([
    ['nothing stored', null, null],
    ['text that is not JSON', '{"sessions', null],
    ['a JSON array', '[1,2]', null],
    ['fields of the wrong kind', '{"sessionsCompleted":"3","totalFocusSeconds":120,"lastCompletedAt":"x","byCategory":{"work":{"sessions":1}}}', { totalFocusSeconds: 120 }],
    ['valid statistics', '{"sessionsCompleted":2,"totalFocusSeconds":60,"lastCompletedAt":9,"byCategory":{"study":{"sessions":2,"focusSeconds":60}}}', { sessionsCompleted: 2, totalFocusSeconds: 60, lastCompletedAt: 9, byCategory: { study: { sessions: 2, focusSeconds: 60 } } }],
  ])('reads %s as statistics and writes them back at once', (_name, text, expected) => {
    if (text !== null) window.localStorage.setItem(TIMER_STATS_KEY, text);
    const stats = createModel().getSnapshot().stats;
    const defaults = { sessionsCompleted: 0, totalFocusSeconds: 0, lastCompletedAt: null, byCategory: {} };
    expect(stats).toEqual({ ...defaults, ...expected });
    expect(storedStats()).toEqual(stats);
  });

  it.each([
    ['nothing', null, 'focus'],
    ['an unknown id', 'sleep', 'focus'],
    ['a JSON-quoted id', '"work"', 'focus'],
    ['a known id', 'study', 'study'],
  ])('starts with %s stored as category "%s" and writes it back', (_name, stored, expected) => {
    if (stored !== null) window.localStorage.setItem(TIMER_CATEGORY_KEY, stored);
    expect(createModel().getSnapshot().selectedCategory).toBe(expected);
    expect(window.localStorage.getItem(TIMER_CATEGORY_KEY)).toBe(expected);
  });

  it('carries on in memory when storage fails', () => {
    const getItem = vi.spyOn(window.localStorage, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    const setItem = vi.spyOn(window.localStorage, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const model = createModel();
    model.startTimer({ label: 'x', minutes: 1 / 60 });
    vi.advanceTimersByTime(1000);
    getItem.mockRestore();
    setItem.mockRestore();
    expect(model.getSnapshot().stats.sessionsCompleted).toBe(1);
  });
});

describe('formatTime', () => {
  it.each([
    [0, '00:00'],
    [9, '00:09'],
    [65, '01:05'],
    [25 * 60, '25:00'],
    [720 * 60, '720:00'],
  ])('%i seconds read %s', (seconds, text) => {
    expect(formatTime(seconds)).toBe(text);
  });
});

describe('content queue observers', () => {
  function wired() {
    const queue = { setTimerState: vi.fn(), setTimerAlert: vi.fn() };
    const notify = vi.fn();
    const observers = createTimerObservers(queue, { notify });
    const model = createModel(observers);
    return { queue, notify, model };
  }

  it('keeps the running entry in step and turns completion into an alert with a notification', () => {
    const { queue, notify, model } = wired();
    expect(queue.setTimerState.mock.calls).toEqual([[null]]);
    model.startTimer({ label: 'Deep Work', minutes: 2 / 60 });
    model.pauseTimer();
    model.resumeTimer();
    vi.advanceTimersByTime(2000);
    expect(queue.setTimerState.mock.calls.slice(1)).toEqual([
      [{ label: 'Deep Work', totalSeconds: 2, remainingSeconds: 2, isPaused: false }],
      [{ label: 'Deep Work', totalSeconds: 2, remainingSeconds: 2, isPaused: true }],
      [{ label: 'Deep Work', totalSeconds: 2, remainingSeconds: 2, isPaused: false }],
      [{ label: 'Deep Work', totalSeconds: 2, remainingSeconds: 1, isPaused: false }],
      // completion removes the running entry; the complete state itself changes nothing
      [null],
    ]);
    expect(queue.setTimerAlert.mock.calls).toEqual([[{ label: 'Deep Work', completedAt: START + 2000 }]]);
    expect(notify).toHaveBeenCalledWith('Deep Work');
  });

  it('leaves the alert queued when the timer is stopped, and removes it only on dismissal', () => {
    const { queue, model } = wired();
    model.startTimer({ label: 'x', minutes: 1 / 60 });
    vi.advanceTimersByTime(1000);
    model.stopTimer();
    expect(queue.setTimerAlert).not.toHaveBeenCalledWith(null);

    model.startTimer({ label: 'y', minutes: 1 / 60 });
    vi.advanceTimersByTime(1000);
    dismissTimerAlert(model, queue);
    expect(queue.setTimerAlert).toHaveBeenLastCalledWith(null);
    expect(model.getSnapshot().timer).toEqual({
      isActive: false,
      isPaused: false,
      label: 'y',
      totalSeconds: 1,
      remainingSeconds: 0,
      isComplete: false,
    });
  });
});

describe('announcements', () => {
  const idle = INITIAL_TIMER_STATE;
  const running: TimerState = { ...idle, isActive: true, label: 'Deep Work', totalSeconds: 60, remainingSeconds: 60 };
  const paused: TimerState = { ...running, isPaused: true };
  const complete: TimerState = { ...idle, label: 'Deep Work', totalSeconds: 60, isComplete: true };

  it.each([
    ['start', idle, running, [['Timer started: Deep Work', 'polite']]],
    ['pause', running, paused, [['Timer paused', 'polite']]],
    ['resume', paused, running, [['Timer resumed', 'polite']]],
    ['stop while paused', paused, idle, [['Timer stopped', 'polite']]],
    ['completion', running, complete, [['Timer completed: Deep Work', 'assertive']]],
    ['dismissal', complete, { ...complete, isComplete: false }, []],
    ['a new second', running, { ...running, remainingSeconds: 59 }, []],
  ] as const)('%s', (_name, previous, next, expected) => {
    expect(timerAnnouncements(previous, next).map((a) => [a.message, a.priority])).toEqual(expected);
  });

  it('looks the texts up in the current language', () => {
    const t = (text: string) => (text === 'Timer started:' ? 'Zamanlayıcı başladı:' : text);
    expect(timerAnnouncements(idle, running, t)[0]!.message).toBe('Zamanlayıcı başladı: Deep Work');
  });
});
