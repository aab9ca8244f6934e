import { useEffect } from 'react';
import { hostApi } from '../../bridge';

/** Room kept below an open context menu. */
export const MENU_MARGIN = 8;

/**
 * The host window follows the pill: only a change of the needed size is sent. An open context menu also
 * gets room below the pill (`menuBottom`, null while no menu is open), which a collapsed pill's window is
 * too short to show otherwise. The window always takes pointer input; pass-through is never turned on.
 */
export function usePillWindow(pill: { width: number; height: number }, menuBottom: number | null): void {
  const height = menuBottom === null ? pill.height : Math.max(pill.height, Math.ceil(menuBottom) + MENU_MARGIN);
  useEffect(() => {
    void hostApi.resizeAndCenter(pill.width, height);
  }, [pill.width, height]);

  useEffect(() => {
    void hostApi.setClickThrough(false);
  }, []);
}
