import type { AdaptivePollingScheduler } from './scheduler';
import { isDocumentVisible, onVisibilityChange } from './webview';

export interface VisibilityPollLoopOptions {
  /** One poll; a poll is skipped while the previous one still runs. */
  poll: () => unknown;
  scheduler: AdaptivePollingScheduler;
  /** Whether the repeating timer keeps running in deep sleep (default true). */
  pollInDeepSleep?: boolean;
  /** Whether a change of the scheduler's level or deep-sleep flag also polls at once (default false). */
  pollOnSchedulerChange?: boolean;
}

/**
 * Polls at the scheduler's current interval while the document is visible:
 * stops while hidden, and on becoming visible wakes the scheduler and polls at once.
 */
export class VisibilityPollLoop {
  private readonly m_options: Required<VisibilityPollLoopOptions>;
  private m_timer: ReturnType<typeof setInterval> | null = null;
  private m_running = false;
  private m_started = false;
  private m_disposed = false;
  private m_waking = false;
  private m_unwatchVisibility: (() => void) | null = null;
  private m_unwatchScheduler: (() => void) | null = null;

  constructor(options: VisibilityPollLoopOptions) {
    this.m_options = { pollInDeepSleep: true, pollOnSchedulerChange: false, ...options };
  }

  get isPolling(): boolean {
    return this.m_running;
  }

  start(): void {
    if (this.m_started || this.m_disposed) return;
    this.m_started = true;
    this.m_unwatchVisibility = onVisibilityChange((visible) => this.visibilityChanged(visible));
    this.m_unwatchScheduler = this.m_options.scheduler.subscribe(() => this.schedulerChanged());
    if (isDocumentVisible()) {
      this.pollNow();
      this.arm();
    }
  }

  /** Polls at once unless a poll is running or the loop is disposed. */
  pollNow(): void {
    if (this.m_disposed || this.m_running) return;
    let result: unknown;
    try {
      result = this.m_options.poll();
    } catch {
      return;
    }
    if (result instanceof Promise) {
      this.m_running = true;
      result.then(
        () => {
          this.m_running = false;
        },
        () => {
          this.m_running = false;
        },
      );
    }
  }

  dispose(): void {
    if (this.m_disposed) return;
    this.m_disposed = true;
    this.disarm();
    this.m_unwatchVisibility?.();
    this.m_unwatchScheduler?.();
    this.m_unwatchVisibility = null;
    this.m_unwatchScheduler = null;
  }

  private arm(): void {
    this.disarm();
    const { scheduler, pollInDeepSleep } = this.m_options;
    if (scheduler.isDeepSleep && !pollInDeepSleep) return;
    this.m_timer = setInterval(() => this.pollNow(), scheduler.getCurrentInterval());
  }

  private disarm(): void {
    if (this.m_timer !== null) clearInterval(this.m_timer);
    this.m_timer = null;
  }

  private schedulerChanged(): void {
    if (this.m_disposed || this.m_waking || !isDocumentVisible()) return;
    if (this.m_options.pollOnSchedulerChange) this.pollNow();
    this.arm();
  }

  private visibilityChanged(visible: boolean): void {
    if (this.m_disposed) return;
    if (!visible) {
      this.disarm();
      return;
    }
    // Waking the scheduler changes its level; that change is handled here
    // once rather than again by the scheduler listener.
    this.m_waking = true;
    try {
      this.m_options.scheduler.resetIdleTimer();
    } finally {
      this.m_waking = false;
    }
    this.pollNow();
    this.arm();
  }
}
