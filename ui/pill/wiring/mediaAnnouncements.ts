/** The parts of the media record that are spoken when they change. */
export interface SpokenMedia {
  title: string;
  artist: string;
  isPlaying: boolean;
}

/**
 * What is said when the media changes from `previous` to `next` (null: nothing playing): the new title when
 * it changed to a non-empty one, then whether playback started or paused.
 */
export function mediaAnnouncements(
  previous: SpokenMedia | null,
  next: SpokenMedia | null,
  t: (text: string) => string,
): string[] {
  const spoken: string[] = [];
  const title = next?.title ?? '';
  if (title !== '' && title !== (previous?.title ?? '')) {
    spoken.push(`${t('Now playing:')} ${title} ${t('by')} ${next?.artist || t('Unknown Artist')}`);
  }
  const playing = next?.isPlaying ?? false;
  if (playing !== (previous?.isPlaying ?? false)) spoken.push(playing ? t('Media playing') : t('Media paused'));
  return spoken;
}
