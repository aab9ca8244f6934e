import { useEffect, useState } from 'react';
import type { PillStateMachine } from './pillStateMachine';

export type BootPhase = 'dot' | 'morph' | 'complete';
/** Which size the surface aims for while booting. */
export type BootTarget = 'dot' | 'idle' | 'hover';

export const BOOT_DOT_MS = 200;
export const BOOT_MORPH_MS = 600;
export const BOOT_SETTLE_MS = 350;

/**
 * The start-up sequence: a dot, a morph to the idle pill, a brief swell to the hover size, then the pill
 * is handed to the state machine. With reduced motion it skips straight to the end. It runs once per mount;
 * the phases never go back.
 */
export function useBootSequence(machine: PillStateMachine, reducedMotion: boolean): {
  phase: BootPhase;
  target: BootTarget;
} {
  // Reduced motion is read once, at the start: switching it mid-sequence does not restart anything.
  const [skip] = useState(reducedMotion);
  const [phase, setPhase] = useState<BootPhase>(skip ? 'complete' : 'dot');
  const [target, setTarget] = useState<BootTarget>(skip ? 'idle' : 'dot');

  useEffect(() => {
    if (skip) {
      machine.completeBootAnimation();
      return undefined;
    }
    const timers: Array<ReturnType<typeof setTimeout>> = [];
    timers.push(
      setTimeout(() => {
        setPhase('morph');
        setTarget('idle');
        timers.push(
          setTimeout(() => {
            setTarget('hover');
            timers.push(
              setTimeout(() => {
                setPhase('complete');
                machine.completeBootAnimation();
              }, BOOT_SETTLE_MS),
            );
          }, BOOT_MORPH_MS),
        );
      }, BOOT_DOT_MS),
    );
    return () => timers.forEach(clearTimeout);
  }, [machine, skip]);

  return { phase, target };
}
