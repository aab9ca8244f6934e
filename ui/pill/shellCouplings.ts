// Small rules the shell applies between features: the Prism sees-active-app preference, pausing other media
// sessions on a track change, and the spoken results of productivity backups.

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

export type BackupAction = 'export' | 'preview' | 'apply';

export interface BackupOutcome {
  valid: boolean;
  conflicts: ReadonlyArray<{ message?: string }>;
}

const BACKUP_MESSAGES: Record<BackupAction, { valid: string; invalid: string }> = {
  export: { valid: 'Productivity backup exported.', invalid: 'Backup export failed.' },
  preview: { valid: 'Backup preview valid, ready to apply.', invalid: 'Backup preview has conflicts.' },
  apply: { valid: 'Backup applied.', invalid: 'Backup not applied.' },
};

/** The sentence announced when a backup action finishes; `outcome` is null when the action failed outright. */
export function backupAnnouncement(action: BackupAction, outcome: BackupOutcome | null): string {
  const messages = BACKUP_MESSAGES[action];
  if (outcome?.valid) return messages.valid;
  const conflicts = outcome?.conflicts ?? [];
  if (conflicts.length === 0) return `${messages.invalid} Check your network or storage and try again.`;
  const count = conflicts.length;
  const first = conflicts[0]?.message ? ` ${conflicts[0].message}` : '';
  return `${messages.invalid} ${count} conflict${count === 1 ? '' : 's'}.${first} Review before applying.`;
}
