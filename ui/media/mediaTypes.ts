import type { MediaPlaybackInfo, MediaSessionInfo, MediaTimeline } from '../bridge';

/** What is playing, in the UI's own form. */
export interface MediaRecord {
  title: string;
  artist: string;
  /** Absent when the player reports none. */
  album?: string;
  isPlaying: boolean;
  /** Absent when the host could not tell. */
  appName?: string;
}

export interface MediaTimelineState {
  positionMs: number;
  durationMs: number;
  canSeek: boolean;
}

export type RepeatMode = 'none' | 'track' | 'list';

export interface MediaPlaybackState {
  repeatMode: RepeatMode;
  isShuffle: boolean;
}

export function toMediaRecord(info: MediaSessionInfo | null): MediaRecord | null {
  if (!info) return null;
  const record: MediaRecord = {
    title: info.title || '',
    artist: info.artist || '',
    isPlaying: info.is_playing || false,
  };
  if (info.album) record.album = info.album;
  if (info.app_name) record.appName = info.app_name;
  return record;
}

export function toTimelineState(timeline: MediaTimeline | null): MediaTimelineState | null {
  if (!timeline) return null;
  return { positionMs: timeline.position_ms, durationMs: timeline.duration_ms, canSeek: timeline.can_seek };
}

export function toPlaybackState(info: MediaPlaybackInfo | null): MediaPlaybackState | null {
  if (!info) return null;
  const mode: RepeatMode = info.repeat_mode === 'track' || info.repeat_mode === 'list' ? info.repeat_mode : 'none';
  return { repeatMode: mode, isShuffle: info.is_shuffle };
}
