import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import { MediaModel, kDefaultMediaInterval, type MediaState } from './mediaModel';
import type { MediaRecord } from './mediaTypes';

export interface MediaHandle extends MediaState {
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
  const state = useSyncExternalStore(model.subscribe, model.getState, model.getState);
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
