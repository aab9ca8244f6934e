import type { Transition } from 'motion/react';
import { prefersReducedMotion } from '../bridge';

// The system's reduced-motion preference as it was when the document started:
// with it, cards only fade in, briefly.
const SYSTEM_REDUCED_MOTION_AT_START = prefersReducedMotion();

const GENTLE: Transition = { type: 'spring', stiffness: 180, damping: 22, mass: 1.2 };
const QUICK: Transition = { duration: 0.1, ease: 'easeOut' };

/** How a list row or card enters. */
export function cardEntrance() {
  if (SYSTEM_REDUCED_MOTION_AT_START) return { initial: { opacity: 0 }, animate: { opacity: 1 }, transition: QUICK };
  return { initial: { opacity: 0, y: 6 }, animate: { opacity: 1, y: 0 }, transition: GENTLE };
}
