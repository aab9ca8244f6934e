import { AdaptivePollingScheduler, VisibilityPollLoop, type SchedulerConfig } from '../bridge';

export interface PollingBehaviour {
  /** Whether the repeating timer keeps running in deep sleep. */
  pollInDeepSleep: boolean;
  /** Whether a change of the scheduler's level or deep-sleep flag also polls at once. */
  pollOnSchedulerChange: boolean;
}

/**
 * A piece of host state mirrored by polling: a visibility-aware poll loop on
 * an adaptive scheduler of its own, and a state that views subscribe to.
 * start() and stop() may alternate (a view that mounts twice); the state
 * survives a stop.
 */
export abstract class PollingModel<S> {
  readonly scheduler: AdaptivePollingScheduler;
  private m_state: S;
  private readonly m_listeners = new Set<() => void>();
  private readonly m_behaviour: PollingBehaviour;
  private m_loop: VisibilityPollLoop | null = null;
  private m_answered = false;

  protected constructor(initial: S, schedule: SchedulerConfig, behaviour: PollingBehaviour) {
    this.m_state = initial;
    this.m_behaviour = behaviour;
    this.scheduler = new AdaptivePollingScheduler(schedule);
  }

  readonly getState = (): S => this.m_state;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.m_listeners.add(listener);
    return () => {
      this.m_listeners.delete(listener);
    };
  };

  start(): void {
    if (this.m_loop) return;
    this.m_loop = new VisibilityPollLoop({ poll: () => this.poll(), scheduler: this.scheduler, ...this.m_behaviour });
    this.m_loop.start();
  }

  stop(): void {
    this.m_loop?.dispose();
    this.m_loop = null;
    this.scheduler.dispose();
  }

  /** One fetch now, unless one is already running. */
  pollNow(): void {
    if (this.m_loop) {
      this.m_loop.pollNow();
    } else {
      void this.poll();
    }
  }

  /** A fetch; it never rejects (failures keep the last state). */
  protected abstract poll(): Promise<void>;

  protected recordActivity(): void {
    this.scheduler.triggerActivity();
  }

  protected setState(next: S | ((previous: S) => S)): void {
    const value = typeof next === 'function' ? (next as (previous: S) => S)(this.m_state) : next;
    // A poll answers a fresh object even when nothing changed; announcing it would make every view that
    // shows this state render again, every few seconds while the pill sits idle. The first state set always
    // replaces the starting placeholder, even when it holds the same values, so views can tell a real answer
    // from the placeholder by identity.
    if (value === this.m_state || (this.m_answered && sameData(value, this.m_state))) return;
    this.m_answered = true;
    this.m_state = value;
    for (const listener of [...this.m_listeners]) listener();
  }
}

/** Whether two states hold the same plain data (they are built from host answers: no functions, no cycles). */
function sameData(a: unknown, b: unknown): boolean {
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  return JSON.stringify(a) === JSON.stringify(b);
}

/** A level from the UI or the assistant as a whole percentage 0–100. */
export function toPercent(value: number): number {
  if (Number.isNaN(value)) throw new Error('Level must be a number');
  return Math.min(100, Math.max(0, Math.round(value)));
}

/** The text of a failure, or the fallback when it carries none. */
export function failureText(error: unknown, fallback: string): string {
  const text = typeof error === 'string' ? error : error instanceof Error ? error.message : '';
  return text || fallback;
}
