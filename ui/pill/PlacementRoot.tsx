import { motion } from 'motion/react';
import type { ReactNode } from 'react';
import { SLIDE_SPRING } from './pillMotion';
import { useWindowPlacement } from './wiring/useWindowPlacement';
import './PlacementRoot.css';

export const FULLSCREEN_SLIDE_PX = -280;

/**
 * Keeps the window at the top centre of the primary monitor and slides the pill out of the way while a
 * full-screen application is in front. The window itself keeps its size and place during the slide.
 */
export function PlacementRoot({ children }: { children: ReactNode }) {
  const fullscreen = useWindowPlacement();
  return (
    <div className="placement-root" data-fullscreen={fullscreen ? 'true' : 'false'}>
      <motion.div
        className="placement-root__slide"
        initial={false}
        animate={{ y: fullscreen ? FULLSCREEN_SLIDE_PX : 0 }}
        transition={SLIDE_SPRING}
      >
        {children}
      </motion.div>
    </div>
  );
}
