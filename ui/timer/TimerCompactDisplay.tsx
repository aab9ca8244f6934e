import { formatTime } from './timerModel';
import { ShadowAnimation } from '../appearance';
import pulse from './TimerCompactDisplay.shadow.css?raw';
import './TimerCompactDisplay.css';

const kPulse = ['pulse'] as const;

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
    if (reducedMotion) return <span className="timer-compact timer-compact--done">Done!</span>;
    return (
      <ShadowAnimation className="timer-compact timer-compact--done" sheet={pulse} parts={kPulse} childrenIn="pulse">
        Done!
      </ShadowAnimation>
    );
  }
  if (!timer.isActive) return null;
  return <span className="timer-compact timer-compact--running">{formatTime(timer.remainingSeconds)}</span>;
}
