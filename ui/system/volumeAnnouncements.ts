import type { VolumeState } from './volumeModel';

import type { Translate } from './translate';

/**
 * What the shell speaks when the volume model changes: the new level when it
 * changed, and "Muted" or "Unmuted" when the mute flag changed. Nothing on
 * the first state seen (`previous` null).
 */
export function volumeAnnouncements(previous: VolumeState | null, next: VolumeState, t: Translate): string[] {
  if (!previous) return [];
  const messages: string[] = [];
  if (Number.isFinite(next.level) && next.level !== previous.level) {
    messages.push(`${t('Volume')}: ${Math.round(next.level)}%`);
  }
  if (next.isMuted !== previous.isMuted) {
    messages.push(next.isMuted ? t('Muted') : t('Unmuted'));
  }
  return messages;
}
