import { useEffect } from 'react';
import { hostApi } from '../bridge';

/**
 * The window size the recovery screen needs: the 448 px column with 24 px padding around it, and room for
 * the title, two lines of text and the buttons. The pill's last size (often 180 × 36) would hide all of it.
 */
export const RECOVERY_WINDOW_SIZE = { width: 496, height: 240 } as const;

/** While the recovery screen shows, the window fits it and takes the pointer; the pill sizes it again later. */
export function useRecoveryWindow(): void {
  useEffect(() => {
    void hostApi.resizeAndCenter(RECOVERY_WINDOW_SIZE.width, RECOVERY_WINDOW_SIZE.height).catch(() => undefined);
    void hostApi.setClickThrough(false).catch(() => undefined);
  }, []);
}
