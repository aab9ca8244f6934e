import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { FocusTimerModel, INITIAL_TIMER_STATE, type FocusTimerSnapshot, type TimerObservers, type TimerState } from './timerModel';
import { timerAnnouncements, type AnnouncementPriority } from './timerAnnouncements';

export interface UseFocusTimerOptions extends TimerObservers {
  /** Speaks timer changes (the shell's announcer). */
  announce?: (message: string, priority: AnnouncementPriority) => void;
  /** The localiser's lookup for the spoken texts. */
  t?: (text: string) => string;
  now?: () => number;
}

export interface FocusTimerHandle extends FocusTimerSnapshot {
  model: FocusTimerModel;
  presets: FocusTimerModel['presets'];
  categories: FocusTimerModel['categories'];
  formatTime: FocusTimerModel['formatTime'];
  startTimer: FocusTimerModel['startTimer'];
  pauseTimer: FocusTimerModel['pauseTimer'];
  resumeTimer: FocusTimerModel['resumeTimer'];
  stopTimer: FocusTimerModel['stopTimer'];
  dismissAlert: FocusTimerModel['dismissAlert'];
  setSelectedCategory: FocusTimerModel['setSelectedCategory'];
}

/**
 * One focus timer for the life of the calling component (the shell). The
 * latest observers and announcer are always the ones called, so the caller
 * may pass new functions on every render.
 */
export function useFocusTimer(options: UseFocusTimerOptions = {}): FocusTimerHandle {
  const latest = useRef(options);
  latest.current = options;
  const previous = useRef<TimerState>(INITIAL_TIMER_STATE);

  const [model] = useState(
    () =>
      new FocusTimerModel({
        now: options.now,
        onStateChange: (state) => {
          const { announce, t, onStateChange } = latest.current;
          onStateChange?.(state);
          if (announce) {
            for (const spoken of timerAnnouncements(previous.current, state, t)) announce(spoken.message, spoken.priority);
          }
          previous.current = state;
        },
        onComplete: (label) => latest.current.onComplete?.(label),
      }),
  );

  useEffect(() => {
    model.reconnect();
    return model.dispose;
  }, [model]);

  const snapshot = useSyncExternalStore(model.subscribe, model.getSnapshot, model.getSnapshot);
  return {
    ...snapshot,
    model,
    presets: model.presets,
    categories: model.categories,
    formatTime: model.formatTime,
    startTimer: model.startTimer,
    pauseTimer: model.pauseTimer,
    resumeTimer: model.resumeTimer,
    stopTimer: model.stopTimer,
    dismissAlert: model.dismissAlert,
    setSelectedCategory: model.setSelectedCategory,
  };
}
