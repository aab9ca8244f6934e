import { prefersReducedMotion } from '../bridge';

// Springs, presets and durations every view uses. Two separate things decide
// on reduced motion: the flag from the motion settings (re-evaluated on every
// render of the shell), and the system preference as read once at start,
// which shapes the static presets here.

export interface SpringTransition {
  type: 'spring';
  stiffness: number;
  damping: number;
  mass: number;
}

export interface EaseTransition {
  duration: number;
  ease: 'easeOut';
}

export type MotionTransition = SpringTransition | EaseTransition;

function spring(stiffness: number, damping: number, mass: number): SpringTransition {
  return { type: 'spring', stiffness, damping, mass };
}

export const SPRINGS = {
  snappy: spring(300, 28, 0.8),
  gentle: spring(180, 22, 1.2),
  bouncy: spring(260, 18, 1),
  pillSizeReduced: spring(1000, 100, 0.1),
  slot: spring(520, 36, 1),
  badge: spring(400, 30, 0.8),
  absorption: spring(300, 25, 1),
  fullscreenSlide: spring(320, 30, 1),
  notificationCard: spring(380, 28, 0.8),
  settingsSwitch: spring(500, 30, 1),
  stylePreview: spring(400, 25, 1),
} as const;

/** The pill size springs come to rest within 0.001 of the target once slower than 0.01 per second. */
export const PILL_SIZE_REST = { restDelta: 0.001, restSpeed: 0.01 } as const;

export const QUICK_EASE_OUT: EaseTransition = { duration: 0.1, ease: 'easeOut' };

/** The system's reduced-motion preference when the document started. */
export const SYSTEM_PREFERS_REDUCED_MOTION_AT_START: boolean = prefersReducedMotion();

/** "on" forces reduced motion, "off" full motion; anything else follows the system preference. */
export function reducedMotionFlag(override: string, systemPrefersReduced: boolean): boolean {
  if (override === 'on') return true;
  if (override === 'off') return false;
  return systemPrefersReduced;
}

/** The pill's size spring under the reduced motion flag or not. */
export function pillSizeSpring(reducedMotion: boolean): SpringTransition & typeof PILL_SIZE_REST {
  return { ...(reducedMotion ? SPRINGS.pillSizeReduced : SPRINGS.snappy), ...PILL_SIZE_REST };
}

export interface InteractionPreset {
  whileHover?: { scale: number };
  whileTap: { scale: number };
  transition: MotionTransition;
}

type Visual = { opacity: number; x?: number; scale?: number };

export interface EnterExitPreset {
  initial: Visual;
  animate: Visual;
  exit: Visual;
  transition: MotionTransition;
}

export type SlotZone = 'left' | 'centre' | 'right';

export interface MotionPresets {
  button: InteractionPreset;
  icon: InteractionPreset;
  card: InteractionPreset;
  slot: Record<SlotZone, EnterExitPreset>;
  badge: EnterExitPreset;
  durations: { short: number; medium: number; bootSteps: readonly [number, number, number] };
  /** Seconds of the expanded panel's fade for the current reduced motion flag. */
  panelFade(reducedMotion: boolean): number;
}

function interaction(hover: number, pressed: number, transition: SpringTransition, reduced: boolean): InteractionPreset {
  // Without hover scaling the press feedback stays, only quicker and without a spring.
  if (reduced) return { whileTap: { scale: pressed }, transition: QUICK_EASE_OUT };
  return { whileHover: { scale: hover }, whileTap: { scale: pressed }, transition };
}

function enterExit(hidden: Visual, shown: Visual, transition: SpringTransition, reduced: boolean): EnterExitPreset {
  if (reduced) return { initial: { opacity: 0 }, animate: { opacity: 1 }, exit: { opacity: 0 }, transition: QUICK_EASE_OUT };
  return { initial: hidden, animate: shown, exit: hidden, transition };
}

/** The static presets for a given system preference at start. */
export function createMotionPresets(systemPrefersReduced: boolean): MotionPresets {
  const reduced = systemPrefersReduced;
  return {
    button: interaction(1.05, 0.95, SPRINGS.snappy, reduced),
    icon: interaction(1.1, 0.9, SPRINGS.snappy, reduced),
    card: interaction(1.02, 0.98, SPRINGS.gentle, reduced),
    slot: {
      left: enterExit({ opacity: 0, x: -10 }, { opacity: 1, x: 0 }, SPRINGS.slot, reduced),
      centre: enterExit({ opacity: 0, scale: 0.92 }, { opacity: 1, scale: 1 }, SPRINGS.slot, reduced),
      right: enterExit({ opacity: 0, x: 10 }, { opacity: 1, x: 0 }, SPRINGS.slot, reduced),
    },
    badge: enterExit({ opacity: 0, scale: 0 }, { opacity: 1, scale: 1 }, SPRINGS.badge, reduced),
    durations: { short: reduced ? 0.05 : 0.15, medium: reduced ? 0.1 : 0.25, bootSteps: [200, 600, 350] },
    panelFade(reducedMotion) {
      if (reducedMotion) return 0.08;
      return reduced ? 0.05 : 0.15;
    },
  };
}

export const MOTION_PRESETS: MotionPresets = createMotionPresets(SYSTEM_PREFERS_REDUCED_MOTION_AT_START);
