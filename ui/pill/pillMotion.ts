import { animate, useMotionValue, type MotionValue } from 'motion/react';
import { useEffect } from 'react';
import {
  MOTION_PRESETS,
  QUICK_EASE_OUT,
  SPRINGS,
  SYSTEM_PREFERS_REDUCED_MOTION_AT_START,
  pillSizeSpring,
  useReducedMotion,
} from '../appearance';
import type { PillTarget } from './pillGeometry';

// The pill's motion comes from the shared presets; this file only adds the surface's five animated values.

export const SYSTEM_REDUCED_MOTION_AT_START = SYSTEM_PREFERS_REDUCED_MOTION_AT_START;
export const ENTRY_SPRING = SPRINGS.bouncy;
export const SLOT_SPRING = SPRINGS.slot;
export const SLIDE_SPRING = SPRINGS.fullscreenSlide;
export const QUICK_EASE = QUICK_EASE_OUT;

/** "on" and "off" force the choice; anything else follows the system preference, live. */
export const useReducedMotionFlag = useReducedMotion;

export function panelFadeSeconds(reducedMotion: boolean): number {
  return MOTION_PRESETS.panelFade(reducedMotion);
}

export function slotMotion(from: 'left' | 'centre' | 'right') {
  return MOTION_PRESETS.slot[from];
}

export function badgeMotion() {
  return MOTION_PRESETS.badge;
}

export function buttonPress() {
  return MOTION_PRESETS.button;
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

/** The five animated values of the surface, each following its target on the pill size spring. */
export function usePillSprings(target: SpringTarget, initialTopRadius: number, reducedMotion: boolean): PillSprings {
  const width = useMotionValue(8);
  const height = useMotionValue(8);
  const topRadius = useMotionValue(initialTopRadius);
  const bottomRadius = useMotionValue(4);
  const shadow = useMotionValue(0.2);

  useEffect(() => {
    const spring = pillSizeSpring(reducedMotion);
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
