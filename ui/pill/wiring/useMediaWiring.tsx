import { useEffect, useMemo, useRef, useState, type ReactNode } from 'react';
import { hostApi } from '../../bridge';
import { MediaActivityBars } from '../../media/MediaActivityBars';
import { useMediaModel, type MediaHandle } from '../../media/useMediaModel';
import { PauseOtherSessionsRule } from '../shellCouplings';
import type { PillCompactViews, PillMediaView, PillTabContext } from '../pillTypes';
import { LiveMediaPanel } from './tabViews';
import { mediaAnnouncements, type SpokenMedia } from './mediaAnnouncements';

export interface MediaWiring {
  media: MediaHandle;
  /** What the collapsed pill reads of the media; null while nothing plays or is paused. */
  view: PillMediaView | null;
  compactViews: Pick<PillCompactViews, 'mediaBars'>;
  /** The media tab, tinted with the effective accent. */
  renderTab: (accent: string) => (context: PillTabContext) => ReactNode;
}

/**
 * What is playing: polled every 1500 ms at base, spoken when the title or the playing flag changes, drawn as
 * the collapsed pill's activity bars and the media tab, and, when the setting is on, a new track pauses the
 * other players.
 */
export function useMediaWiring(options: {
  announce: (message: string) => void;
  t: (text: string) => string;
  pauseOtherSessions: boolean;
}): MediaWiring {
  const media = useMediaModel(1500);
  const record = media.media;
  const title = record?.title ?? '';
  const isPlaying = record?.isPlaying ?? false;

  // Each rule compares with the value seen at the previous change; a change of language says nothing.
  const latest = useRef({ record, announce: options.announce, t: options.t });
  latest.current = { record, announce: options.announce, t: options.t };
  const seen = useRef<SpokenMedia | null>(null);
  useEffect(() => {
    const { record: now, announce, t } = latest.current;
    const spoken: SpokenMedia | null = now ? { title: now.title, artist: now.artist, isPlaying: now.isPlaying } : null;
    for (const message of mediaAnnouncements(seen.current, spoken, t)) announce(message);
    seen.current = spoken;
  }, [title, isPlaying]);

  // Straight to the host, not through the media model; a failure is ignored.
  const [rule] = useState(() => new PauseOtherSessionsRule(() => hostApi.pauseOtherSessions()));
  const enabled = options.pauseOtherSessions;
  useEffect(() => {
    rule.observe({ enabled, isPlaying, title });
  }, [rule, enabled, isPlaying, title]);

  const hasRecord = record !== null;
  const view = useMemo<PillMediaView | null>(
    () => (hasRecord ? { isPlaying, title } : null),
    [hasRecord, isPlaying, title],
  );

  const renderTab = (accent: string) => () => (
    <LiveMediaPanel
      model={media.model}
      media={record}
      recentSources={media.recentSources}
      playbackInfo={media.playbackInfo}
      accentColor={accent}
      playPause={media.playPause}
      next={media.next}
      previous={media.previous}
      toggleRepeat={media.toggleRepeat}
      toggleShuffle={media.toggleShuffle}
      pauseOtherSessions={media.pauseOtherSessions}
      seekTo={media.seekTo}
    />
  );

  return { media, view, compactViews: mediaCompactViews, renderTab };
}

/** The media's view in the collapsed pill: the activity bars at the left. */
export const mediaCompactViews: MediaWiring['compactViews'] = {
  mediaBars: (shown) => <MediaActivityBars isPlaying={shown.isPlaying} />,
};
