import {
  AdaptivePollingScheduler,
  FeatureHealthTracker,
  VisibilityPollLoop,
  getCapabilities,
  hostApi,
  type SchedulerConfig,
} from '../bridge';
import {
  toMediaRecord,
  toPlaybackState,
  toTimelineState,
  type MediaPlaybackState,
  type MediaRecord,
  type MediaTimelineState,
} from './mediaTypes';

export interface MediaState {
  media: MediaRecord | null;
  /** Up to five application names, most recent first, without repeats. */
  recentSources: readonly string[];
  timeline: MediaTimelineState | null;
  playbackInfo: MediaPlaybackState | null;
  /** True only during an explicit refresh. */
  loading: boolean;
  /** The last fetch's failure. */
  error: string | null;
}

/**
 * Everything but the playing position: what the shell and the collapsed pill read. While media plays the
 * position moves with every poll, and only the media tab's seek bar shows it.
 */
export type MediaShellState = Omit<MediaState, 'timeline'>;

export interface MediaModelOptions {
  /** The base polling interval (the shell asks for 1500 ms). */
  baseInterval?: number;
  /** Called with the media record after every fetch. */
  onMediaChange?: (media: MediaRecord | null) => void;
}

export const kMediaSessionFeature = 'media_session';
export const kMediaControlsFeature = 'media_controls';
export const kDefaultMediaInterval = 1500;
const kRecentSourceLimit = 5;
const kActionRefetchMs = 100;
const kSeekRefetchMs = 150;

export const kInitialMediaState: MediaState = {
  media: null,
  recentSources: [],
  timeline: null,
  playbackInfo: null,
  loading: false,
  error: null,
};

/** The media polling schedule for a base interval B: active max(500, B/3), deep sleep 4 × B. */
export function mediaSchedule(baseInterval: number): SchedulerConfig {
  return {
    baseInterval,
    activeInterval: Math.max(500, baseInterval / 3),
    idleThreshold: 30000,
    deepSleepInterval: 4 * baseInterval,
    deepSleepThreshold: 300000,
  };
}

/**
 * What is playing and its controls. Polls the host on an adaptive schedule while the document is visible
 * (not at all in deep sleep), fetches again shortly after every control, and keeps failures away from the
 * views: they go to the feature-health tracker and the error state.
 */
export class MediaModel {
  readonly scheduler: AdaptivePollingScheduler;
  readonly health = new FeatureHealthTracker({ maxRetries: 3, retryDelay: 1500 });
  private m_state: MediaState = kInitialMediaState;
  private m_shellState: MediaShellState = withoutTimeline(kInitialMediaState);
  private readonly m_listeners = new Set<() => void>();
  private readonly m_onMediaChange?: (media: MediaRecord | null) => void;
  private m_loop: VisibilityPollLoop | null = null;
  private readonly m_refetches = new Set<ReturnType<typeof setTimeout>>();
  private m_mounted = false;
  private m_inFlight = false;

  constructor(options: MediaModelOptions = {}) {
    this.scheduler = new AdaptivePollingScheduler(mediaSchedule(options.baseInterval ?? kDefaultMediaInterval));
    this.m_onMediaChange = options.onMediaChange;
  }

  readonly getState = (): MediaState => this.m_state;

  /** The same object until something other than the timeline changes. */
  readonly getShellState = (): MediaShellState => this.m_shellState;

  readonly getTimeline = (): MediaTimelineState | null => this.m_state.timeline;

  readonly subscribe = (listener: () => void): (() => void) => {
    this.m_listeners.add(listener);
    return () => {
      this.m_listeners.delete(listener);
    };
  };

  /** Starts polling: a fetch at once, then on the scheduler's interval. May follow a stop. */
  start(): void {
    if (this.m_mounted) return;
    this.m_mounted = true;
    this.m_loop = new VisibilityPollLoop({
      poll: () => this.fetch(),
      scheduler: this.scheduler,
      pollInDeepSleep: false,
      pollOnSchedulerChange: true,
    });
    this.m_loop.start();
  }

  stop(): void {
    this.m_mounted = false;
    this.m_loop?.dispose();
    this.m_loop = null;
    for (const timer of this.m_refetches) clearTimeout(timer);
    this.m_refetches.clear();
    this.scheduler.dispose();
  }

  /** One fetch of the session, then its timeline and playback info. */
  readonly fetch = async (): Promise<void> => {
    if (!this.m_mounted || this.m_inFlight) return;
    this.m_inFlight = true;
    // Collected and stored once at the end, so a poll redraws the views at most once; what was read before
    // a failure is kept.
    const change: Partial<MediaState> = {};
    try {
      const capabilities = await getCapabilities();
      if (!capabilities.mediaSession) {
        Object.assign(change, { media: null, timeline: null, playbackInfo: null, error: null });
        return;
      }
      const media = toMediaRecord(await hostApi.getMediaSession());
      if (!this.m_mounted) return;
      Object.assign(change, { media, error: null, recentSources: this.withRecentSource(media?.appName) });
      this.m_onMediaChange?.(media);
      if (media) {
        change.timeline = toTimelineState(await hostApi.getMediaTimeline());
        change.playbackInfo = toPlaybackState(await hostApi.getMediaPlaybackInfo());
      } else {
        Object.assign(change, { timeline: null, playbackInfo: null });
      }
      this.health.clearError(kMediaSessionFeature);
    } catch (error) {
      if (error instanceof Error) {
        this.health.handleError(kMediaSessionFeature, error);
        change.error = error.message;
      } else {
        this.health.handleError(kMediaSessionFeature, 'Media session fetch failed');
        change.error = 'Failed to get media session';
      }
    } finally {
      this.m_inFlight = false;
      this.update(change);
    }
  };

  readonly refresh = async (): Promise<void> => {
    this.update({ loading: true });
    try {
      await this.fetch();
    } finally {
      this.update({ loading: false });
    }
  };

  readonly playPause = () => this.act(() => hostApi.mediaPlayPause(), 'Failed to toggle play/pause', kActionRefetchMs);
  readonly next = () => this.act(() => hostApi.mediaNext(), 'Failed to skip next', kActionRefetchMs);
  readonly previous = () => this.act(() => hostApi.mediaPrevious(), 'Failed to go previous', kActionRefetchMs);
  readonly toggleRepeat = () =>
    this.act(() => hostApi.mediaToggleRepeat(), 'Failed to toggle repeat', kActionRefetchMs);
  readonly toggleShuffle = () =>
    this.act(() => hostApi.mediaToggleShuffle(), 'Failed to toggle shuffle', kActionRefetchMs);
  readonly seekTo = (ms: number) =>
    this.act(() => hostApi.seekMedia(Math.round(ms)), 'Failed to seek media', kSeekRefetchMs);
  readonly pauseOtherSessions = () =>
    this.act(() => hostApi.pauseOtherSessions(), 'Failed to pause other sessions', null);

  private async act(command: () => Promise<unknown>, fallback: string, refetchMs: number | null): Promise<void> {
    const capabilities = await getCapabilities();
    if (!capabilities.mediaControls) return;
    try {
      await command();
      this.health.clearError(kMediaControlsFeature);
    } catch (error) {
      this.health.handleError(kMediaControlsFeature, error instanceof Error ? error : fallback);
    }
    if (!this.m_mounted) return;
    if (refetchMs !== null) {
      const timer = setTimeout(() => {
        this.m_refetches.delete(timer);
        void this.fetch();
      }, refetchMs);
      this.m_refetches.add(timer);
    }
    this.scheduler.triggerActivity();
  }

  private withRecentSource(appName: string | undefined): readonly string[] {
    const current = this.m_state.recentSources;
    if (!appName) return current;
    if (current[0] === appName) return current;
    return [appName, ...current.filter((name) => name !== appName)].slice(0, kRecentSourceLimit);
  }

  // Only what really changed is replaced, and nothing is announced when nothing did: a paused player polled
  // every few seconds must not redraw the pill.
  private update(change: Partial<MediaState>): void {
    let next: MediaState | null = null;
    let shellChanged = false;
    for (const key of Object.keys(change) as Array<keyof MediaState>) {
      if (sameValue(this.m_state[key], change[key])) continue;
      next ??= { ...this.m_state };
      (next as unknown as Record<string, unknown>)[key] = change[key];
      if (key !== 'timeline') shellChanged = true;
    }
    if (!next) return;
    this.m_state = next;
    if (shellChanged) this.m_shellState = withoutTimeline(next);
    for (const listener of [...this.m_listeners]) listener();
  }
}

function sameValue(a: unknown, b: unknown): boolean {
  if (a === b) return true;
  if (typeof a !== 'object' || typeof b !== 'object' || a === null || b === null) return false;
  return JSON.stringify(a) === JSON.stringify(b);
}

function withoutTimeline(state: MediaState): MediaShellState {
  const { timeline: _timeline, ...rest } = state;
  return rest;
}
