import { readStorage, writeStorage } from '../bridge';

// The focus timer: a countdown measured against the wall clock, so a late or
// throttled tick never makes it run slow, plus the persisted statistics of the
// countdowns that reached zero. Nothing about a running countdown is stored.

export interface TimerPreset {
  id: 'pomodoro' | 'long' | 'short';
  label: string;
  workMinutes: number;
  breakMinutes: number;
}

export const TIMER_PRESETS: readonly TimerPreset[] = [
  { id: 'pomodoro', label: 'Pomodoro', workMinutes: 25, breakMinutes: 5 },
  { id: 'long', label: 'Deep Work', workMinutes: 50, breakMinutes: 10 },
  { id: 'short', label: 'Quick Focus', workMinutes: 15, breakMinutes: 3 },
];

export type TimerCategoryId = 'focus' | 'study' | 'work' | 'personal';

export interface TimerCategory {
  id: TimerCategoryId;
  label: string;
}

export const TIMER_CATEGORIES: readonly TimerCategory[] = [
  { id: 'focus', label: 'Focus' },
  { id: 'study', label: 'Study' },
  { id: 'work', label: 'Work' },
  { id: 'personal', label: 'Personal' },
];

export const DEFAULT_CATEGORY: TimerCategoryId = 'focus';
export const TIMER_STATS_KEY = 'torvel_timer_stats_v1';
export const TIMER_CATEGORY_KEY = 'torvel_timer_category_v1';
export const TICK_MS = 250;

/** A custom countdown, as the assistant starts one. */
export interface CustomTimerChoice {
  label: string;
  minutes: number;
}

export type TimerChoice = TimerPreset | CustomTimerChoice;

export interface TimerState {
  isActive: boolean;
  isPaused: boolean;
  label: string;
  totalSeconds: number;
  remainingSeconds: number;
  isComplete: boolean;
}

export interface CategoryStats {
  sessions: number;
  focusSeconds: number;
}

export interface TimerStats {
  sessionsCompleted: number;
  totalFocusSeconds: number;
  lastCompletedAt: number | null;
  byCategory: Partial<Record<string, CategoryStats>>;
}

export const INITIAL_TIMER_STATE: TimerState = Object.freeze({
  isActive: false,
  isPaused: false,
  label: '',
  totalSeconds: 0,
  remainingSeconds: 0,
  isComplete: false,
});

export function defaultStats(): TimerStats {
  return { sessionsCompleted: 0, totalFocusSeconds: 0, lastCompletedAt: null, byCategory: {} };
}

export function isTimerCategory(id: unknown): id is TimerCategoryId {
  return TIMER_CATEGORIES.some((category) => category.id === id);
}

/** Minutes with at least two digits, then two-digit seconds: 65 → "01:05", 43200 → "720:00". */
export function formatTime(seconds: number): string {
  const whole = Math.max(0, Math.floor(seconds));
  const minutes = Math.floor(whole / 60);
  return `${String(minutes).padStart(2, '0')}:${String(whole % 60).padStart(2, '0')}`;
}

/** The remaining fraction: 1 at the start, 0 at the end (and while idle). */
export function timerProgress(state: TimerState): number {
  return state.totalSeconds > 0 ? state.remainingSeconds / state.totalSeconds : 0;
}

const isCount = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value) && value >= 0;
const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/**
 * Stored statistics are taken field by field: text that is not JSON, or a
 * value that is not an object, gives the defaults; a field of the wrong kind
 * gives that field's default; a category entry that is not a pair of counts is
 * left out.
 */
export function readStats(text: string | null): TimerStats {
  if (text === null) return defaultStats();
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return defaultStats();
  }
  if (!isRecord(parsed)) return defaultStats();
  const byCategory: Record<string, CategoryStats> = {};
  if (isRecord(parsed.byCategory)) {
    for (const [id, entry] of Object.entries(parsed.byCategory)) {
      if (isRecord(entry) && isCount(entry.sessions) && isCount(entry.focusSeconds)) {
        byCategory[id] = { sessions: entry.sessions, focusSeconds: entry.focusSeconds };
      }
    }
  }
  return {
    sessionsCompleted: isCount(parsed.sessionsCompleted) ? parsed.sessionsCompleted : 0,
    totalFocusSeconds: isCount(parsed.totalFocusSeconds) ? parsed.totalFocusSeconds : 0,
    lastCompletedAt: isCount(parsed.lastCompletedAt) ? parsed.lastCompletedAt : null,
    byCategory,
  };
}

export interface TimerObservers {
  /** Called with the timer state after every change of it, and once at creation. */
  onStateChange?: (state: TimerState) => void;
  /** Called with the label when a countdown reaches zero, before the state shows it complete. */
  onComplete?: (label: string) => void;
}

export interface FocusTimerOptions extends TimerObservers {
  /** Wall clock in milliseconds; Date.now by default. */
  now?: () => number;
}

export interface FocusTimerSnapshot {
  timer: TimerState;
  progress: number;
  stats: TimerStats;
  selectedCategory: TimerCategoryId;
}

export class FocusTimerModel {
  readonly presets = TIMER_PRESETS;
  readonly categories = TIMER_CATEGORIES;

  private timer: TimerState = INITIAL_TIMER_STATE;
  private stats: TimerStats;
  private selectedCategory: TimerCategoryId;
  private snapshot: FocusTimerSnapshot;
  /** Wall-clock end of the running countdown; null while paused or idle. */
  private endTime: number | null = null;
  private tickHandle: ReturnType<typeof setInterval> | null = null;
  /** Fixed when the countdown starts; a later change of the selection does not move its credit. */
  private creditedCategory: TimerCategoryId = DEFAULT_CATEGORY;
  private readonly listeners = new Set<() => void>();
  private readonly now: () => number;
  private readonly observers: TimerObservers;

  constructor(options: FocusTimerOptions = {}) {
    this.now = options.now ?? Date.now;
    this.observers = { onStateChange: options.onStateChange, onComplete: options.onComplete };

    // Both stored values are written back at once, so a bad value is replaced
    // by the fallback in storage too.
    this.stats = readStats(readStorage(TIMER_STATS_KEY));
    writeStorage(TIMER_STATS_KEY, JSON.stringify(this.stats));
    const storedCategory = readStorage(TIMER_CATEGORY_KEY);
    this.selectedCategory = isTimerCategory(storedCategory) ? storedCategory : DEFAULT_CATEGORY;
    writeStorage(TIMER_CATEGORY_KEY, this.selectedCategory);

    this.snapshot = this.buildSnapshot();
    this.observers.onStateChange?.(this.timer);
  }

  getSnapshot = (): FocusTimerSnapshot => this.snapshot;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  /** Starts a countdown; one in progress is dropped without statistics. */
  startTimer = (choice: TimerChoice): void => {
    this.clearTick();
    const minutes = 'workMinutes' in choice ? choice.workMinutes : choice.minutes;
    const length = Math.max(1, Math.round(minutes * 60));
    this.endTime = this.now() + length * 1000;
    this.creditedCategory = this.selectedCategory;
    this.setTimer({
      isActive: true,
      isPaused: false,
      label: choice.label,
      totalSeconds: length,
      remainingSeconds: length,
      isComplete: false,
    });
    this.startTick();
    this.tick();
  };

  pauseTimer = (): void => {
    if (this.endTime === null) return;
    this.endTime = null;
    // Nothing can change while paused, so the tick rests until resume.
    this.clearTick();
    this.setTimer({ ...this.timer, isPaused: true });
  };

  /** Continues from the whole second last shown. */
  resumeTimer = (): void => {
    const timer = this.timer;
    if (!timer.isActive || !timer.isPaused || timer.remainingSeconds <= 0) return;
    this.endTime = this.now() + timer.remainingSeconds * 1000;
    this.setTimer({ ...timer, isPaused: false });
    this.startTick();
  };

  stopTimer = (): void => {
    this.clearTick();
    this.endTime = null;
    this.setTimer(INITIAL_TIMER_STATE);
  };

  dismissAlert = (): void => {
    if (!this.timer.isComplete) return;
    this.setTimer({ ...this.timer, isComplete: false });
  };

  setSelectedCategory = (id: string): void => {
    if (!isTimerCategory(id) || id === this.selectedCategory) return;
    this.selectedCategory = id;
    writeStorage(TIMER_CATEGORY_KEY, id);
    this.publish();
  };

  formatTime = formatTime;

  /** Stops the tick; a countdown in progress keeps its end time and continues on `reconnect`. */
  dispose = (): void => {
    this.clearTick();
  };

  /** Restarts the tick after `dispose` when a countdown is still running (a remounted shell). */
  reconnect = (): void => {
    if (this.endTime !== null && this.tickHandle === null) {
      this.startTick();
      this.tick();
    }
  };

  private tick = (): void => {
    if (this.endTime === null) return;
    const left = this.endTime - this.now();
    if (left <= 0) {
      this.complete();
      return;
    }
    const seconds = Math.max(1, Math.ceil(left / 1000));
    const timer = this.timer;
    // Only a change of the displayed second reaches the observers.
    if (timer.isActive && !timer.isPaused && timer.remainingSeconds !== seconds) {
      this.setTimer({ ...timer, remainingSeconds: seconds });
    }
  };

  private complete(): void {
    this.clearTick();
    this.endTime = null;
    const length = this.timer.totalSeconds;
    const label = this.timer.label;
    const credited = this.stats.byCategory[this.creditedCategory];
    this.stats = {
      sessionsCompleted: this.stats.sessionsCompleted + 1,
      totalFocusSeconds: this.stats.totalFocusSeconds + length,
      lastCompletedAt: this.now(),
      byCategory: {
        ...this.stats.byCategory,
        [this.creditedCategory]: {
          sessions: (credited?.sessions ?? 0) + 1,
          focusSeconds: (credited?.focusSeconds ?? 0) + length,
        },
      },
    };
    writeStorage(TIMER_STATS_KEY, JSON.stringify(this.stats));
    this.observers.onComplete?.(label);
    this.setTimer({
      isActive: false,
      isPaused: false,
      label,
      totalSeconds: length,
      remainingSeconds: 0,
      isComplete: true,
    });
  }

  private startTick(): void {
    this.clearTick();
    this.tickHandle = setInterval(this.tick, TICK_MS);
  }

  private clearTick(): void {
    if (this.tickHandle !== null) clearInterval(this.tickHandle);
    this.tickHandle = null;
  }

  private setTimer(next: TimerState): void {
    this.timer = next;
    this.publish();
    this.observers.onStateChange?.(next);
  }

  private buildSnapshot(): FocusTimerSnapshot {
    return {
      timer: this.timer,
      progress: timerProgress(this.timer),
      stats: this.stats,
      selectedCategory: this.selectedCategory,
    };
  }

  private publish(): void {
    this.snapshot = this.buildSnapshot();
    for (const listener of [...this.listeners]) listener();
  }
}
