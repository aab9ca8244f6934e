import { motion } from 'motion/react';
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
      <motion.span
        className="timer-compact timer-compact--done"
        initial={{ opacity: 1 }}
        animate={reducedMotion ? { opacity: 1 } : { opacity: [1, 0.5, 1] }}
        transition={reducedMotion ? { duration: 0 } : { duration: 1, repeat: Infinity, ease: 'easeInOut' }}
      >
        Done!
      </motion.span>
    );
  }
  if (!timer.isActive) return null;
  return <span className="timer-compact timer-compact--running">{formatTime(timer.remainingSeconds)}</span>;
}
