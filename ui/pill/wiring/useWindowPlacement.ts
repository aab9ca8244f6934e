import { useEffect, useState } from 'react';
import { createLogger, hostApi, isBridgeAvailable, isDocumentVisible, onVisibilityChange } from '../../bridge';
import { FullscreenWatch } from '../fullscreenWatch';

const log = createLogger('PlacementRoot');

/**
 * Keeps the window at the top centre of the primary monitor (at start, and whenever the page is resized or
 * focused), and answers whether a full-screen application is in front, checked while the page is visible.
 */
export function useWindowPlacement(): boolean {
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

  return fullscreen;
}
