import type { ReactNode } from 'react';
import './TimerRing.css';

export const RING_SIZE = 72;
export const RING_RADIUS = 32;
/** 64π: the dash pattern is one full turn. */
export const RING_CIRCUMFERENCE = 2 * Math.PI * RING_RADIUS;

export function ringDashOffset(progress: number): number {
  return RING_CIRCUMFERENCE * (1 - progress);
}

export interface TimerRingProps {
  /** Remaining fraction, 1 at the start and 0 at the end. */
  progress: number;
  isPaused: boolean;
  /** The ring's accessible name. */
  label: string;
  children?: ReactNode;
}

/** The running countdown's ring: a full green arc at the start, shrinking back to twelve o'clock; amber while paused. */
export function TimerRing({ progress, isPaused, label, children }: TimerRingProps) {
  const centre = RING_SIZE / 2;
  return (
    <div
      className="timer-ring"
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={100}
      aria-valuenow={Math.round(progress * 100)}
    >
      <svg
        className="timer-ring__svg"
        width={RING_SIZE}
        height={RING_SIZE}
        viewBox={`0 0 ${RING_SIZE} ${RING_SIZE}`}
        aria-hidden="true"
      >
        <circle cx={centre} cy={centre} r={RING_RADIUS} fill="none" stroke="rgba(255, 255, 255, 0.1)" strokeWidth={3} />
        <circle
          className="timer-ring__progress"
          cx={centre}
          cy={centre}
          r={RING_RADIUS}
          fill="none"
          stroke={isPaused ? '#f59e0b' : '#22c55e'}
          strokeWidth={3}
          strokeLinecap="round"
          strokeDasharray={RING_CIRCUMFERENCE}
          strokeDashoffset={ringDashOffset(progress)}
        />
      </svg>
      <div className="timer-ring__centre">{children}</div>
    </div>
  );
}
