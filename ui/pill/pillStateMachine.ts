/**
 * The pill's model: its interaction state and the queue of live content it can show.
 *
 * Interaction (called by the pill input and the shell):
 *   handleMouseEnter(), handleMouseLeave(), handleClick(), expand(), handleClickOutside() (the single
 *   collapse operation), completeBootAnimation().
 *
 * Content queue (called by the content producers, wired in the shell):
 *   setTimerState(payload | null)   timer model, on every tick of a running or paused timer; null when it stops.
 *   setTimerAlert(payload | null)   timer model, when a timer finishes; null when the alert is dismissed.
 *   setMediaState(payload | null)   media model, while something plays; null when nothing does.
 *   showNotification(payload)       notification model, for each incoming notification; it expires by itself
 *                                   5000 ms later.
 *   addContentState / removeContentState / updateContentState / clearContentStates for anything finer.
 *
 * Reading: getSnapshot() gives an immutable snapshot (state, the four flags, contentStates,
 * activeContentState, backgroundStates) that is replaced on every change; subscribe(listener) is told of each
 * change. usePillStateMachine() in usePillStateMachine.ts wraps both for React. dispose() cancels every timer.
 *
 * The model owns no view and calls no host command.
 */

export type PillState = 'boot' | 'idle' | 'hover' | 'expanded';

export type ContentStateType = 'timer_alert' | 'media' | 'notification' | 'timer_running' | 'idle';

export const TIMER_ALERT = 40;
export const MEDIA_ACTIVE = 30;
export const NOTIFICATION = 20;
export const TIMER_RUNNING = 10;
export const IDLE = 0;

const PRIORITY_BY_TYPE: Record<ContentStateType, number> = {
  timer_alert: TIMER_ALERT,
  media: MEDIA_ACTIVE,
  notification: NOTIFICATION,
  timer_running: TIMER_RUNNING,
  idle: IDLE,
};

export type ContentPayload = Record<string, unknown>;

export interface ContentState {
  readonly id: string;
  readonly type: ContentStateType;
  readonly priority: number;
  readonly timestamp: number;
  readonly data?: ContentPayload;
}

export interface TimerRunningPayload {
  label: string;
  totalSeconds: number;
  remainingSeconds: number;
  isPaused: boolean;
}

export interface TimerAlertPayload {
  label: string;
  completedAt: number;
}

export interface PillSnapshot {
  readonly state: PillState;
  readonly isBooting: boolean;
  readonly isIdle: boolean;
  readonly isHovering: boolean;
  readonly isExpanded: boolean;
  readonly contentStates: readonly ContentState[];
  readonly activeContentState: ContentState | null;
  readonly backgroundStates: readonly ContentState[];
}

export const HOVER_DELAY_MS = 100;
export const LEAVE_DELAY_MS = 120;
export const EXPANDED_LEAVE_DELAY_MS = LEAVE_DELAY_MS * 3;
export const NOTIFICATION_LIFETIME_MS = 5000;

type TimerHandle = ReturnType<typeof setTimeout>;

const ID_ALPHABET = '0123456789abcdefghijklmnopqrstuvwxyz';

function randomSuffix(): string {
  let suffix = '';
  for (let i = 0; i < 7; i += 1) {
    suffix += ID_ALPHABET[Math.floor(Math.random() * ID_ALPHABET.length)];
  }
  return suffix;
}

/** Builds a queue record: priority from the type, stamped now, payload attached only when given. */
export function createContentState(type: ContentStateType, data?: ContentPayload): ContentState {
  const timestamp = Date.now();
  const record: ContentState = {
    id: `${type}-${timestamp}-${randomSuffix()}`,
    type,
    priority: PRIORITY_BY_TYPE[type],
    timestamp,
  };
  return data === undefined ? record : { ...record, data };
}

function snapshotOf(state: PillState, contentStates: readonly ContentState[]): PillSnapshot {
  return {
    state,
    isBooting: state === 'boot',
    isIdle: state === 'idle',
    isHovering: state === 'hover',
    isExpanded: state === 'expanded',
    contentStates,
    activeContentState: contentStates[0] ?? null,
    backgroundStates: contentStates.length < 2 ? [] : contentStates.slice(1),
  };
}

/** Priority descending; Array.prototype.sort is stable, so equal priorities keep insertion order. */
function sortedByPriority(queue: readonly ContentState[]): ContentState[] {
  return [...queue].sort((a, b) => b.priority - a.priority);
}

export class PillStateMachine {
  // The delayed callbacks read this slot when they fire, never a value captured when they were scheduled.
  private state: PillState = 'boot';
  private queue: readonly ContentState[] = [];
  private snapshot: PillSnapshot = snapshotOf('boot', []);
  private hoverTimer: TimerHandle | null = null;
  private leaveTimer: TimerHandle | null = null;
  private readonly notificationTimers = new Set<TimerHandle>();
  private readonly listeners = new Set<() => void>();

  getSnapshot = (): PillSnapshot => this.snapshot;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => {
      this.listeners.delete(listener);
    };
  };

  // Interaction -------------------------------------------------------------------------------------------

  handleMouseEnter(): void {
    if (this.state === 'boot') return;
    this.cancelLeaveDelay();
    if (this.state === 'expanded') return;
    this.cancelHoverDelay();
    this.hoverTimer = setTimeout(() => {
      this.hoverTimer = null;
      if (this.state === 'idle') this.setState('hover');
    }, HOVER_DELAY_MS);
  }

  handleMouseLeave(): void {
    this.cancelHoverDelay();
    if (this.state !== 'hover' && this.state !== 'expanded') return;
    this.cancelLeaveDelay();
    const delay = this.state === 'hover' ? LEAVE_DELAY_MS : EXPANDED_LEAVE_DELAY_MS;
    this.leaveTimer = setTimeout(() => {
      this.leaveTimer = null;
      if (this.state === 'hover' || this.state === 'expanded') this.setState('idle');
    }, delay);
  }

  handleClick(): void {
    if (this.state === 'hover') this.setState('expanded');
  }

  expand(): void {
    if (this.state !== 'idle' && this.state !== 'hover') return;
    this.cancelHoverDelay();
    this.cancelLeaveDelay();
    this.setState('expanded');
  }

  handleClickOutside(): void {
    if (this.state === 'expanded') this.setState('idle');
  }

  completeBootAnimation(): void {
    this.setState('idle');
  }

  // Content queue -----------------------------------------------------------------------------------------

  addContentState(record: ContentState): void {
    const kept = record.type === 'notification' ? this.queue : this.queue.filter((r) => r.type !== record.type);
    this.setQueue(sortedByPriority([...kept, record]));
  }

  removeContentState(id: string): void {
    if (!this.queue.some((r) => r.id === id)) return;
    this.setQueue(this.queue.filter((r) => r.id !== id));
  }

  updateContentState(id: string, partial: ContentPayload): void {
    const index = this.queue.findIndex((r) => r.id === id);
    const current = this.queue[index];
    if (current === undefined || current.data === undefined) return;
    const next = [...this.queue];
    next[index] = { ...current, data: { ...current.data, ...partial } };
    this.setQueue(next);
  }

  clearContentStates(type?: ContentStateType): void {
    if (type === undefined) {
      if (this.queue.length > 0) this.setQueue([]);
      return;
    }
    if (!this.queue.some((r) => r.type === type)) return;
    this.setQueue(this.queue.filter((r) => r.type !== type));
  }

  setTimerState(payload: TimerRunningPayload | null): void {
    this.replaceSingle('timer_running', payload);
  }

  setTimerAlert(payload: TimerAlertPayload | null): void {
    this.replaceSingle('timer_alert', payload);
  }

  setMediaState(payload: ContentPayload | null): void {
    this.replaceSingle('media', payload);
  }

  showNotification(payload: ContentPayload): void {
    const record = createContentState('notification', {
      ...payload,
      expiresAt: Date.now() + NOTIFICATION_LIFETIME_MS,
    });
    this.addContentState(record);
    const handle = setTimeout(() => {
      this.notificationTimers.delete(handle);
      this.removeContentState(record.id);
    }, NOTIFICATION_LIFETIME_MS);
    this.notificationTimers.add(handle);
  }

  dispose(): void {
    this.cancelHoverDelay();
    this.cancelLeaveDelay();
    for (const handle of this.notificationTimers) clearTimeout(handle);
    this.notificationTimers.clear();
  }

  // Internals ---------------------------------------------------------------------------------------------

  private replaceSingle(type: ContentStateType, payload: object | null): void {
    if (payload === null) {
      this.clearContentStates(type);
      return;
    }
    this.addContentState(createContentState(type, { ...payload }));
  }

  private cancelHoverDelay(): void {
    if (this.hoverTimer !== null) clearTimeout(this.hoverTimer);
    this.hoverTimer = null;
  }

  private cancelLeaveDelay(): void {
    if (this.leaveTimer !== null) clearTimeout(this.leaveTimer);
    this.leaveTimer = null;
  }

  private setState(next: PillState): void {
    if (next === this.state) return;
    this.state = next;
    this.publish();
  }

  private setQueue(next: readonly ContentState[]): void {
    this.queue = next;
    this.publish();
  }

  private publish(): void {
    this.snapshot = snapshotOf(this.state, this.queue);
    for (const listener of [...this.listeners]) listener();
  }
}
