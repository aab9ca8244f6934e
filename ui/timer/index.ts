// The focus timer: model, observers for the pill's content queue, the
// completion notification, and its views.
//
// Shell wiring:
//   const observers = createTimerObservers(pill);            // pill: setTimerState / setTimerAlert
//   const timer = useFocusTimer({ ...observers, announce, t });
//   timer tab:   <TimerTab timer={timer.timer} stats={timer.stats} categories={timer.categories}
//                  selectedCategory={timer.selectedCategory} presets={timer.presets}
//                  formatTime={timer.formatTime} progress={timer.progress}
//                  onStart={timer.startTimer} onPause={timer.pauseTimer} onResume={timer.resumeTimer}
//                  onStop={timer.stopTimer} onDismiss={() => dismissTimerAlert(timer.model, pill)}
//                  onSelectCategory={timer.setSelectedCategory} t={t} language={language} />
//   collapsed centre: <TimerCompactDisplay timer={timer.timer} reducedMotion={reducedMotion} />
//   edge progress:    <PillEdgeProgress progress={timer.progress} width={springs.width} height={springs.height} />

export {
  FocusTimerModel,
  INITIAL_TIMER_STATE,
  TIMER_CATEGORIES,
  TIMER_CATEGORY_KEY,
  TIMER_PRESETS,
  TIMER_STATS_KEY,
  defaultStats,
  formatTime,
  timerProgress,
} from './timerModel';
export type {
  CategoryStats,
  CustomTimerChoice,
  FocusTimerOptions,
  FocusTimerSnapshot,
  TimerCategory,
  TimerCategoryId,
  TimerObservers,
  TimerPreset,
  TimerChoice,
  TimerState,
  TimerStats,
} from './timerModel';
export { useFocusTimer } from './useFocusTimer';
export type { FocusTimerHandle, UseFocusTimerOptions } from './useFocusTimer';
export { createTimerObservers, dismissTimerAlert } from './timerObservers';
export type { TimerContentQueue, TimerObserverOptions } from './timerObservers';
export { showTimerCompletionNotification, timerNotificationTag } from './timerNotification';
export { timerAnnouncements } from './timerAnnouncements';
export type { AnnouncementPriority, TimerAnnouncement } from './timerAnnouncements';
export { TimerTab } from './TimerTab';
export type { TimerTabProps, TimerLanguage } from './TimerTab';
export { TimerRing } from './TimerRing';
export { TimerCompactDisplay } from './TimerCompactDisplay';
export type { TimerCompactDisplayProps } from './TimerCompactDisplay';
export { PillEdgeProgress, edgeOutline } from './PillEdgeProgress';
export type { PillEdgeProgressProps } from './PillEdgeProgress';
