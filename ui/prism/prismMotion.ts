import type { Transition } from 'motion/react';
import { prefersReducedMotion } from '../bridge';

// The standard button motion: grow a little on hover, shrink on press, with
// the snappy spring. With the system's reduced-motion preference at start,
// buttons keep only a quick press feedback.
const SYSTEM_REDUCED_MOTION_AT_START = prefersReducedMotion();

const SNAPPY: Transition = { type: 'spring', stiffness: 300, damping: 28, mass: 0.8 };
const QUICK: Transition = { duration: 0.1, ease: 'easeOut' };

export function buttonMotion(): { whileHover?: { scale: number }; whileTap: { scale: number }; transition: Transition } {
  if (SYSTEM_REDUCED_MOTION_AT_START) return { whileTap: { scale: 0.95 }, transition: QUICK };
  return { whileHover: { scale: 1.05 }, whileTap: { scale: 0.95 }, transition: SNAPPY };
}
