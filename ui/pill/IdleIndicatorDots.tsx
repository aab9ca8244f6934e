import { motion } from 'motion/react';
import { ShadowAnimation } from '../appearance';
import type { ContentState, ContentStateType } from './pillStateMachine';
import { SYSTEM_REDUCED_MOTION_AT_START } from './pillMotion';
import type { Translate } from './pillTypes';
import ring from './IdleIndicatorDots.shadow.css?raw';
import './IdleIndicatorDots.css';

const kRing = ['ring'] as const;

const DOT_LABELS: Partial<Record<ContentStateType, string>> = {
  timer_running: 'Timer running',
  timer_alert: 'Timer finished',
  media: 'Media playing',
  notification: 'Notification pending',
};

/** How much of the right edge the dots take: 8 px margin, 6 px dots, 4 px apart; 0 when none show. */
export function dotsWidth(states: readonly ContentState[]): number {
  const shown = Math.min(3, states.filter((s) => DOT_LABELS[s.type] !== undefined).length);
  return shown === 0 ? 0 : 8 + shown * 6 + (shown - 1) * 4;
}

export interface IdleIndicatorDotsProps {
  states: readonly ContentState[];
  t: Translate;
}

/** Small coloured dots for the live contents behind the active one, at most three. */
export function IdleIndicatorDots({ states, t }: IdleIndicatorDotsProps) {
  const shown = states.filter((s) => DOT_LABELS[s.type] !== undefined).slice(0, 3);
  if (shown.length === 0) return null;
  return (
    <div className="pill-dots">
      {shown.map((state, index) => {
        const label = t(DOT_LABELS[state.type]!);
        return (
          <motion.span
            key={state.id}
            role="img"
            aria-label={label}
            title={label}
            className={`pill-dot pill-dot--${state.type}`}
            initial={{ scale: 0, opacity: 0 }}
            animate={{ scale: 1, opacity: 0.8 }}
            transition={
              SYSTEM_REDUCED_MOTION_AT_START ? { duration: 0.1, delay: index * 0.05 } : { delay: index * 0.05 }
            }
          >
            {state.type === 'timer_alert' && <ShadowAnimation className="pill-dot__ring" sheet={ring} parts={kRing} />}
          </motion.span>
        );
      })}
    </div>
  );
}
