import { animate, useMotionValue, type MotionValue, type Transition } from 'motion/react';
import { useEffect, useState } from 'react';
import { onReducedMotionChange, prefersReducedMotion } from '../bridge';
import type { PillTarget } from './pillGeometry';

// The system preference as it was when the document started; the static motion presets follow it.
export const SYSTEM_REDUCED_MOTION_AT_START = prefersReducedMotion();

export const SIZE_SPRING = { type: 'spring', stiffness: 300, damping: 28, mass: 0.8 } as const;
export const SIZE_SPRING_REDUCED = { type: 'spring', stiffness: 1000, damping: 100, mass: 0.1 } as const;
export const ENTRY_SPRING = { type: 'spring', stiffness: 260, damping: 18, mass: 1 } as const;
export const SLOT_SPRING = { type: 'spring', stiffness: 520, damping: 36, mass: 1 } as const;
export const BADGE_SPRING = { type: 'spring', stiffness: 400, damping: 30, mass: 0.8 } as const;
export const SLIDE_SPRING = { type: 'spring', stiffness: 320, damping: 30, mass: 1 } as const;
export const BUTTON_SPRING = { type: 'spring', stiffness: 300, damping: 28, mass: 0.8 } as const;
export const QUICK_EASE: Transition = { duration: 0.1, ease: 'easeOut' };

// The size springs settle within 0.001 of the target once slower than 0.01 per second.
const REST = { restDelta: 0.001, restSpeed: 0.01 };

/** "on" and "off" force the choice; anything else follows the system preference, live. */
export function useReducedMotionFlag(override: string): boolean {
  const [system, setSystem] = useState(prefersReducedMotion);
  useEffect(() => onReducedMotionChange(setSystem), []);
  if (override === 'on') return true;
  if (override === 'off') return false;
  return system;
}

export function panelFadeSeconds(reducedMotion: boolean): number {
  if (reducedMotion) return 0.08;
  return SYSTEM_REDUCED_MOTION_AT_START ? 0.05 : 0.15;
}

/** Slot transitions of the collapsed pill's zones; opacity only when the system asked for less motion. */
export function slotMotion(from: 'left' | 'centre' | 'right') {
  if (SYSTEM_REDUCED_MOTION_AT_START) {
    return { initial: { opacity: 0 }, animate: { opacity: 1 }, exit: { opacity: 0 }, transition: QUICK_EASE };
  }
  const hidden =
    from === 'left' ? { opacity: 0, x: -10 } : from === 'right' ? { opacity: 0, x: 10 } : { opacity: 0, scale: 0.92 };
  const shown = from === 'centre' ? { opacity: 1, scale: 1 } : { opacity: 1, x: 0 };
  return { initial: hidden, animate: shown, exit: hidden, transition: SLOT_SPRING };
}

export function badgeMotion() {
  if (SYSTEM_REDUCED_MOTION_AT_START) {
    return { initial: { opacity: 0 }, animate: { opacity: 1 }, exit: { opacity: 0 }, transition: QUICK_EASE };
  }
  return {
    initial: { opacity: 0, scale: 0 },
    animate: { opacity: 1, scale: 1 },
    exit: { opacity: 0, scale: 0 },
    transition: BADGE_SPRING,
  };
}

export function buttonPress(): { whileHover?: { scale: number }; whileTap?: { scale: number }; transition: Transition } {
  if (SYSTEM_REDUCED_MOTION_AT_START) return { transition: QUICK_EASE };
  return { whileHover: { scale: 1.05 }, whileTap: { scale: 0.95 }, transition: BUTTON_SPRING };
}

export interface PillSprings {
  width: MotionValue<number>;
  height: MotionValue<number>;
  topRadius: MotionValue<number>;
  bottomRadius: MotionValue<number>;
  shadow: MotionValue<number>;
}

export interface SpringTarget extends PillTarget {
  topRadius: number;
}

/** The five animated values of the surface, each following its target on the size spring. */
export function usePillSprings(target: SpringTarget, initialTopRadius: number, reducedMotion: boolean): PillSprings {
  const width = useMotionValue(8);
  const height = useMotionValue(8);
  const topRadius = useMotionValue(initialTopRadius);
  const bottomRadius = useMotionValue(4);
  const shadow = useMotionValue(0.2);

  useEffect(() => {
    const spring = { ...(reducedMotion ? SIZE_SPRING_REDUCED : SIZE_SPRING), ...REST };
    const controls = [
      animate(width, target.width, spring),
      animate(height, target.height, spring),
      animate(topRadius, target.topRadius, spring),
      animate(bottomRadius, target.radius, spring),
      animate(shadow, target.shadow, spring),
    ];
    return () => controls.forEach((c) => c.stop());
  }, [target.width, target.height, target.topRadius, target.radius, target.shadow, reducedMotion, width, height, topRadius, bottomRadius, shadow]);

  return { width, height, topRadius, bottomRadius, shadow };
}
