import type { TimerState } from './timerModel';

export type AnnouncementPriority = 'polite' | 'assertive';

export interface TimerAnnouncement {
  message: string;
  priority: AnnouncementPriority;
}

/** What a screen reader is told when the timer state changes from `previous` to `next`. */
export function timerAnnouncements(
  previous: TimerState,
  next: TimerState,
  t: (text: string) => string = (text) => text,
): TimerAnnouncement[] {
  const spoken: TimerAnnouncement[] = [];
  if (previous.isActive !== next.isActive) {
    if (next.isActive) spoken.push({ message: `${t('Timer started:')} ${t(next.label)}`, priority: 'polite' });
    else if (next.isComplete) spoken.push({ message: `${t('Timer completed:')} ${t(next.label)}`, priority: 'assertive' });
    else if (!next.isPaused) spoken.push({ message: t('Timer stopped'), priority: 'polite' });
  }
  if (previous.isPaused !== next.isPaused) {
    if (next.isPaused) spoken.push({ message: t('Timer paused'), priority: 'polite' });
    else if (next.isActive) spoken.push({ message: t('Timer resumed'), priority: 'polite' });
  }
  return spoken;
}
