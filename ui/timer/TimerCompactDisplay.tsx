import { formatTime } from './timerModel';
import './TimerCompactDisplay.css';

export interface TimerCompactDisplayProps {
  timer: { isActive: boolean; isComplete: boolean; remainingSeconds: number };
  /** The pill's reduced-motion flag: "Done!" then stays at full opacity. */
  reducedMotion: boolean;
}

/**
 * The collapsed pill's centre while a timer is live: the green remaining time,
 * or "Done!" (the same in every language) once it has finished.
 */
export function TimerCompactDisplay({ timer, reducedMotion }: TimerCompactDisplayProps) {
  if (timer.isComplete) {
    return (
      <span className={`timer-compact timer-compact--done${reducedMotion ? '' : ' timer-compact--pulse'}`}>Done!</span>
    );
  }
  if (!timer.isActive) return null;
  return <span className="timer-compact timer-compact--running">{formatTime(timer.remainingSeconds)}</span>;
}
