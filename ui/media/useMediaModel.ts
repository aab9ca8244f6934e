import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { MediaModel, kDefaultMediaInterval, type MediaShellState } from './mediaModel';
import type { MediaRecord, MediaTimelineState } from './mediaTypes';

/**
 * The media state and actions for the shell. It holds no timeline: a component that shows the playing
 * position reads it with `useMediaTimeline`, so that a poll while media plays redraws only that component.
 */
export interface MediaHandle extends MediaShellState {
  playPause(): Promise<void>;
  next(): Promise<void>;
  previous(): Promise<void>;
  toggleRepeat(): Promise<void>;
  toggleShuffle(): Promise<void>;
  seekTo(ms: number): Promise<void>;
  pauseOtherSessions(): Promise<void>;
  refresh(): Promise<void>;
  model: MediaModel;
}

/** One media model for the life of the component, polling while mounted. */
export function useMediaModel(
  baseInterval: number = kDefaultMediaInterval,
  onMediaChange?: (media: MediaRecord | null) => void,
): MediaHandle {
  const latestCallback = useRef(onMediaChange);
  latestCallback.current = onMediaChange;
  const [model] = useState(
    () => new MediaModel({ baseInterval, onMediaChange: (media) => latestCallback.current?.(media) }),
  );
  useEffect(() => {
    model.start();
    return () => model.stop();
  }, [model]);
  const state = useSyncExternalStore(model.subscribe, model.getShellState, model.getShellState);
  return {
    ...state,
    playPause: model.playPause,
    next: model.next,
    previous: model.previous,
    toggleRepeat: model.toggleRepeat,
    toggleShuffle: model.toggleShuffle,
    seekTo: model.seekTo,
    pauseOtherSessions: model.pauseOtherSessions,
    refresh: model.refresh,
    model,
  };
}

/** The playing position, for the one view that shows it. */
export function useMediaTimeline(model: MediaModel): MediaTimelineState | null {
  return useSyncExternalStore(model.subscribe, model.getTimeline, model.getTimeline);
}
