import { useEffect, useState } from 'react';
import { createLogger, errorMessage, hostApi } from '../../bridge';

const log = createLogger('useQuitOffer');

/**
 * Where no tray host shows TORVEL's tray icon, the tray's "Quit TORVEL" is out of reach, so the pill's
 * menu offers it. The host is asked each time the menu opens (a tray host may come or go at any time);
 * the answer is `onQuit` for the menu, or undefined while there is a tray host, no answer yet, or no host.
 */
export function useQuitOffer(menuOpen: boolean): (() => void) | undefined {
  const [offered, setOffered] = useState(false);
  useEffect(() => {
    if (!menuOpen) return;
    let current = true;
    hostApi.trayHostPresent().then(
      (present) => {
        if (current) setOffered(present === false);
      },
      (error: unknown) => {
        log.warn(`Failed to ask for a tray host: ${errorMessage(error)}`);
        if (current) setOffered(false);
      },
    );
    return () => {
      current = false;
    };
  }, [menuOpen]);
  if (!offered) return undefined;
  return () => {
    hostApi.quitApp().catch((error: unknown) => log.error(`Failed to quit: ${errorMessage(error)}`));
  };
}
