import { useCallback, useMemo, type ReactNode } from 'react';
import { PillEdgeProgress } from '../../timer/PillEdgeProgress';
import { TimerCompactDisplay } from '../../timer/TimerCompactDisplay';
import { createTimerObservers, dismissTimerAlert } from '../../timer/timerObservers';
import { useFocusTimer, type FocusTimerHandle } from '../../timer/useFocusTimer';
import type { AnnouncementPriority } from '../../a11y';
import type { PillStateMachine } from '../pillStateMachine';
import { TimerTab } from './tabViews';
import type { PillCompactViews, PillTabContext, PillTimerView } from '../pillTypes';

export interface TimerWiring {
  handle: FocusTimerHandle;
  /** What the collapsed pill reads of the timer. */
  view: PillTimerView;
  compactViews: Pick<PillCompactViews, 'timerDisplay' | 'edgeProgress'>;
  renderTab: (context: PillTabContext) => ReactNode;
}

/**
 * The focus timer feeds the pill's content queue through its two observers (a running timer, then the alert
 * once it finishes), speaks its changes, and fills the timer tab and the collapsed pill's centre and edge.
 */
export function useTimerWiring(
  machine: PillStateMachine,
  options: {
    announce: (message: string, priority: AnnouncementPriority) => void;
    t: (text: string) => string;
    language: 'en' | 'tr';
    reducedMotion: boolean;
  },
): TimerWiring {
  const observers = useMemo(() => createTimerObservers(machine), [machine]);
  const handle = useFocusTimer({ ...observers, announce: options.announce, t: options.t });
  const { timer, progress, model } = handle;

  const view = useMemo<PillTimerView>(() => ({ ...timer, progress }), [timer, progress]);
  // The only path that takes the alert out of the queue.
  const dismiss = useCallback(() => dismissTimerAlert(model, machine), [model, machine]);

  const { reducedMotion, language } = options;
  const compactViews = useMemo(() => timerCompactViews(reducedMotion), [reducedMotion]);

  const renderTab = (context: PillTabContext) => (
    <TimerTab
      timer={handle.timer}
      stats={handle.stats}
      categories={handle.categories}
      selectedCategory={handle.selectedCategory}
      presets={handle.presets}
      formatTime={handle.formatTime}
      progress={handle.progress}
      onStart={handle.startTimer}
      onPause={handle.pauseTimer}
      onResume={handle.resumeTimer}
      onStop={handle.stopTimer}
      onDismiss={dismiss}
      onSelectCategory={handle.setSelectedCategory}
      t={context.t}
      language={language}
    />
  );

  return { handle, view, compactViews, renderTab };
}

/** The timer's views in the collapsed pill: the remaining time in the centre and the progress along the edge. */
export function timerCompactViews(reducedMotion: boolean): TimerWiring['compactViews'] {
  return {
    timerDisplay: (shown) => <TimerCompactDisplay timer={shown} reducedMotion={reducedMotion} />,
    edgeProgress: (edge) => <PillEdgeProgress progress={edge.timer.progress} width={edge.width} height={edge.height} />,
  };
}
