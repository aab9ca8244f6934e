import type { TimerObservers, TimerState } from './timerModel';
import { showTimerCompletionNotification } from './timerNotification';

/** The content queue's timer operations (the pill's state machine offers them). */
export interface TimerContentQueue {
  setTimerState(
    payload: { label: string; totalSeconds: number; remainingSeconds: number; isPaused: boolean } | null,
  ): void;
  setTimerAlert(payload: { label: string; completedAt: number } | null): void;
}

export interface TimerObserverOptions {
  /** Raises the completion notification; the web view's desktop notification by default. */
  notify?: (label: string) => void;
  now?: () => number;
}

/**
 * The two observers that keep the pill's content queue in step with the timer:
 * a running or paused countdown is the "timer_running" entry; a finished one
 * becomes the "timer_alert" entry, which stays until the alert is dismissed.
 */
export function createTimerObservers(queue: TimerContentQueue, options: TimerObserverOptions = {}): Required<TimerObservers> {
  const notify = options.notify ?? ((label: string) => void showTimerCompletionNotification(label));
  const now = options.now ?? Date.now;
  return {
    onStateChange(state: TimerState) {
      if (state.isActive) {
        queue.setTimerState({
          label: state.label,
          totalSeconds: state.totalSeconds,
          remainingSeconds: state.remainingSeconds,
          isPaused: state.isPaused,
        });
      } else if (!state.isComplete) {
        queue.setTimerState(null);
      }
    },
    onComplete(label: string) {
      queue.setTimerState(null);
      queue.setTimerAlert({ label, completedAt: now() });
      notify(label);
    },
  };
}

/** Dismissal from the alert view: the only path that removes the "timer_alert" entry. */
export function dismissTimerAlert(model: { dismissAlert(): void }, queue: Pick<TimerContentQueue, 'setTimerAlert'>): void {
  model.dismissAlert();
  queue.setTimerAlert(null);
}
