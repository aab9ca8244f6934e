// Small rules the shell applies between features: the Prism sees-active-app preference and pausing other media
// sessions on a track change.

import { useCallback, useState } from 'react';
import { readStorage, writeStorage } from '../bridge';

export const PRISM_ACTIVE_APP_KEY = 'torvel_prism_active_app';

/** Only a stored "off" turns the preference off; a missing or unreadable value reads as on. */
export function readPrismActiveApp(): boolean {
  return readStorage(PRISM_ACTIVE_APP_KEY) !== 'off';
}

export function writePrismActiveApp(on: boolean): void {
  writeStorage(PRISM_ACTIVE_APP_KEY, on ? 'on' : 'off');
}

/** Whether Prism may see the active application, persisted; the shell owns it for Prism's panel. */
export function usePrismActiveApp(): { includeActiveApp: boolean; toggle: () => void } {
  const [includeActiveApp, setIncludeActiveApp] = useState(readPrismActiveApp);
  const toggle = useCallback(() => {
    setIncludeActiveApp((current) => {
      writePrismActiveApp(!current);
      return !current;
    });
  }, []);
  return { includeActiveApp, toggle };
}

/**
 * While the setting is on and media plays, a new title (after the first one seen) pauses the other sessions,
 * so that starting a track somewhere silences whatever played before. The first title is only remembered.
 */
export class PauseOtherSessionsRule {
  private remembered: string | null = null;

  constructor(private readonly pauseOthers: () => Promise<unknown>) {}

  observe(input: { enabled: boolean; isPlaying: boolean; title: string }): void {
    if (!input.enabled || !input.isPlaying) return;
    if (this.remembered !== null && input.title !== this.remembered) {
      this.pauseOthers().catch(() => undefined);
    }
    this.remembered = input.title;
  }
}
