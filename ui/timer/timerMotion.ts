import type { KeyboardEvent } from 'react';
import type { Transition } from 'motion/react';
import { prefersReducedMotion } from '../bridge';

// The standard motions these views use. The system's reduced-motion
// preference is read once, when the document starts: with it, buttons do not
// scale and transitions are a short fade.
const SYSTEM_REDUCED_MOTION_AT_START = prefersReducedMotion();

const SNAPPY: Transition = { type: 'spring', stiffness: 300, damping: 28, mass: 0.8 };
const QUICK: Transition = { duration: 0.1, ease: 'easeOut' };

export function buttonMotion(): { whileHover?: { scale: number }; whileTap?: { scale: number }; transition: Transition } {
  if (SYSTEM_REDUCED_MOTION_AT_START) return { transition: QUICK };
  return { whileHover: { scale: 1.05 }, whileTap: { scale: 0.95 }, transition: SNAPPY };
}

export function alertMotion() {
  if (SYSTEM_REDUCED_MOTION_AT_START) {
    return { initial: { opacity: 0 }, animate: { opacity: 1 }, exit: { opacity: 0 }, transition: QUICK };
  }
  const hidden = { opacity: 0, scale: 0.9 };
  return { initial: hidden, animate: { opacity: 1, scale: 1 }, exit: hidden, transition: SNAPPY };
}

/**
 * Click, Enter and Space all run the action; the two keys are consumed so
 * that the pill's own keyboard handling never sees them as well.
 */
export function activation(action: () => void) {
  return {
    onClick: action,
    onKeyDown: (event: KeyboardEvent) => {
      if (event.key !== 'Enter' && event.key !== ' ') return;
      event.preventDefault();
      event.stopPropagation();
      action();
    },
  };
}
