import { motion } from 'motion/react';
import { useEffect, useState, type ReactNode } from 'react';
import { createLogger, hostApi, isBridgeAvailable, isDocumentVisible, onVisibilityChange } from '../bridge';
import { FullscreenWatch } from './fullscreenWatch';
import { SLIDE_SPRING } from './pillMotion';
import './PlacementRoot.css';

const log = createLogger('PlacementRoot');

export const FULLSCREEN_SLIDE_PX = -280;

/**
 * Keeps the window at the top centre of the primary monitor and slides the pill out of the way while a
 * full-screen application is in front. The window itself keeps its size and place during the slide.
 */
export function PlacementRoot({ children }: { children: ReactNode }) {
  const [fullscreen, setFullscreen] = useState(false);

  useEffect(() => {
    const place = () => void hostApi.positionWindow();
    place();
    window.addEventListener('resize', place);
    window.addEventListener('focus', place);
    return () => {
      window.removeEventListener('resize', place);
      window.removeEventListener('focus', place);
    };
  }, []);

  useEffect(() => {
    if (!isBridgeAvailable()) return undefined;
    const watch = new FullscreenWatch({
      check: () => hostApi.isForegroundFullscreen(),
      onChange: setFullscreen,
      onError: (error) => log.warn('Fullscreen check failed:', error),
      isVisible: isDocumentVisible,
      onVisibilityChange,
    });
    watch.start();
    return () => watch.dispose();
  }, []);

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
