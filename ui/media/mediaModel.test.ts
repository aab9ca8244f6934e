import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CommandTimeoutError, type MediaSessionInfo, type PlatformCapabilities } from '../bridge';
import { installTestHost, type TestHost } from '../bridge/testHost';
import { MediaModel, kMediaControlsFeature, kMediaSessionFeature, mediaSchedule } from './mediaModel';
import { formatTrackTime, sourceDisplayName } from './mediaText';

const capabilities: PlatformCapabilities = {
  platform: 'linux',
  mediaSession: true,
  mediaControls: true,
  notifications: true,
  audioDevices: true,
  perAppMixer: true,
  battery: true,
  brightness: true,
};

function session(overrides: Partial<MediaSessionInfo> = {}): MediaSessionInfo {
  return { title: 'Song', artist: 'Band', album: 'Record', is_playing: true, app_name: 'Spotify', ...overrides };
}

function mediaHost(current: () => MediaSessionInfo | null, caps: Partial<PlatformCapabilities> = {}): TestHost {
  return installTestHost({
    get_platform_capabilities: () => ({ ...capabilities, ...caps }),
    get_media_session: () => current(),
    get_media_timeline: () => ({ position_ms: 3000, duration_ms: 200000, can_seek: true }),
    get_media_playback_info: () => ({ repeat_mode: 'list', is_shuffle: false }),
  });
}

function callsOf(host: TestHost, cmd: string) {
  return host.calls.filter((call) => call.cmd === cmd);
}

function setVisibility(state: 'visible' | 'hidden') {
  vi.spyOn(document, 'visibilityState', 'get').mockReturnValue(state);
  document.dispatchEvent(new Event('visibilitychange'));
}

async function settle() {
  for (let i = 0; i < 20; i += 1) await Promise.resolve();
}

let model: MediaModel | null = null;
let host: TestHost | null = null;

function startModel(options: ConstructorParameters<typeof MediaModel>[0] = {}) {
  model = new MediaModel({ baseInterval: 1500, ...options });
  model.start();
  return model;
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

afterEach(() => {
  model?.stop();
  model = null;
  host?.assertNoUnexpectedCalls();
  host?.uninstall();
  host = null;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('media text', () => {
  it.each([
    [0, '0:00'],
    [999, '0:00'],
    [61_000, '1:01'],
    [3_725_000, '62:05'],
    [4_503_000, '75:03'],
  ])('formats %i ms as %s', (ms, text) => {
    expect(formatTrackTime(ms)).toBe(text);
  });

  it.each([
    ['Google Chrome Beta', 'Chrome'],
    ['YouTube Music', 'YouTube'],
    ['spotify', 'Spotify'],
    ['org.mozilla.firefox', 'Firefox'],
    ['MSEdge', 'Edge'],
    ['VLC media player', 'VLC'],
    ['mpv', 'mpv'],
    ['A Very Long Player Name X', 'A Very Long Player…'],
    ['', undefined],
    ['   ', undefined],
    [null, undefined],
  ])('shows the source %j as %j', (name, shown) => {
    expect(sourceDisplayName(name)).toBe(shown);
  });
});

describe('media model', () => {
  it('polls on the media schedule', () => {
    expect(mediaSchedule(1500)).toEqual({
      baseInterval: 1500,
      activeInterval: 500,
      idleThreshold: 30000,
      deepSleepInterval: 6000,
      deepSleepThreshold: 300000,
    });
  });

  it('fetches the session, its timeline and playback info and converts them', async () => {
    host = mediaHost(() => session({ album: '', app_name: null, artist: '' }));
    const changes: unknown[] = [];
    const m = startModel({ onMediaChange: (media) => changes.push(media) });
    await settle();
    expect(m.getState()).toMatchObject({
      media: { title: 'Song', artist: '', isPlaying: true },
      timeline: { positionMs: 3000, durationMs: 200000, canSeek: true },
      playbackInfo: { repeatMode: 'list', isShuffle: false },
      error: null,
    });
    expect(m.getState().media).not.toHaveProperty('album');
    expect(m.getState().media).not.toHaveProperty('appName');
    expect(changes).toEqual([m.getState().media]);
  });

  it('redraws nothing when a poll finds nothing new', async () => {
    host = installTestHost({
      get_platform_capabilities: () => capabilities,
      get_media_session: () => session({ is_playing: false }),
      get_media_timeline: () => ({ position_ms: 3000, duration_ms: 200000, can_seek: true }),
      get_media_playback_info: () => ({ repeat_mode: 'none', is_shuffle: false }),
    });
    const m = startModel();
    await settle();
    let redraws = 0;
    m.subscribe(() => (redraws += 1));
    const polls = callsOf(host, 'get_media_session').length;
    vi.advanceTimersByTime(20000);
    await settle();
    expect(callsOf(host, 'get_media_session').length).toBeGreaterThan(polls);
    expect(redraws).toBe(0);
  });

  it('keeps the shell state as it was when a poll only moves the playing position', async () => {
    let position = 3000;
    host = installTestHost({
      get_platform_capabilities: () => capabilities,
      get_media_session: () => session(),
      get_media_timeline: () => ({ position_ms: position, duration_ms: 200000, can_seek: true }),
      get_media_playback_info: () => ({ repeat_mode: 'none', is_shuffle: false }),
    });
    const m = startModel();
    await settle();
    const shell = m.getShellState();
    expect(shell).not.toHaveProperty('timeline');
    position = 4500;
    await m.fetch();
    expect(m.getTimeline()).toEqual({ positionMs: 4500, durationMs: 200000, canSeek: true });
    expect(m.getShellState()).toBe(shell);
    host.setHandler('get_media_session', () => session({ is_playing: false }));
    await m.fetch();
    expect(m.getShellState()).not.toBe(shell);
    expect(m.getShellState().media?.isPlaying).toBe(false);
  });

  it('keeps five recent sources, most recent first, without repeats', async () => {
    let app = 'A';
    host = mediaHost(() => session({ app_name: app }));
    const m = startModel();
    await settle();
    for (const next of ['B', 'C', 'D', 'E', 'A']) {
      app = next;
      await m.fetch();
    }
    expect(m.getState().recentSources).toEqual(['A', 'E', 'D', 'C', 'B']);
    app = 'F';
    await m.fetch();
    expect(m.getState().recentSources).toEqual(['F', 'A', 'E', 'D', 'C']);
  });

  it('asks nothing but capabilities when media sessions are missing, and blanks the state', async () => {
    host = installTestHost({ get_platform_capabilities: () => ({ ...capabilities, mediaSession: false, mediaControls: false }) });
    const m = startModel();
    await settle();
    await m.playPause();
    vi.advanceTimersByTime(10000);
    await settle();
    expect(host.calls.map((call) => call.cmd)).toEqual(['get_platform_capabilities']);
    expect(m.getState()).toMatchObject({ media: null, timeline: null, playbackInfo: null, error: null });
  });

  it('reports failures to the health tracker and keeps the last good record', async () => {
    let fail: unknown = null;
    host = mediaHost(() => {
      if (fail) throw fail;
      return session();
    });
    const m = startModel();
    await settle();
    fail = 'No active media session: gone (0x00000000)';
    await m.fetch();
    expect(m.getState().media?.title).toBe('Song');
    expect(m.getState().error).toBe('Failed to get media session');
    expect(m.health.getFeatureStatus(kMediaSessionFeature)).toMatchObject({
      status: 'degraded',
      error: 'Media session fetch failed',
    });

    fail = new CommandTimeoutError('get_media_session', 10000);
    await m.fetch();
    expect(m.getState().error).toBe('"get_media_session" timed out after 10000ms.');
  });

  it.each([
    ['playPause', 'media_play_pause', {}, 100],
    ['next', 'media_next', {}, 100],
    ['previous', 'media_previous', {}, 100],
    ['toggleRepeat', 'media_toggle_repeat', {}, 100],
    ['toggleShuffle', 'media_toggle_shuffle', {}, 100],
    ['seekTo', 'seek_media', { positionMs: 1235 }, 150],
  ] as const)('%s sends %s and fetches again %i ms later', async (action, cmd, args, delay) => {
    host = mediaHost(() => session());
    host.setHandler(cmd, () => true);
    const m = startModel();
    await settle();
    const before = callsOf(host, 'get_media_session').length;
    if (action === 'seekTo') await m.seekTo(1234.6);
    else await m[action]();
    expect(callsOf(host, cmd)).toEqual([{ cmd, args }]);
    vi.advanceTimersByTime(delay - 1);
    await settle();
    expect(callsOf(host, 'get_media_session').length).toBe(before);
    vi.advanceTimersByTime(1);
    await settle();
    expect(callsOf(host, 'get_media_session').length).toBe(before + 1);
  });

  it('reports a failed control under its own key with the fallback text', async () => {
    host = mediaHost(() => session());
    host.setHandler('pause_other_sessions', () => {
      throw 'No active media session: none (0x00000000)';
    });
    const m = startModel();
    await settle();
    await m.pauseOtherSessions();
    expect(m.health.getFeatureStatus(kMediaControlsFeature)).toMatchObject({
      status: 'degraded',
      error: 'Failed to pause other sessions',
    });
    expect(m.getState().error).toBeNull();
  });

  it('sends nothing while the document is hidden and fetches at once when shown', async () => {
    host = mediaHost(() => session());
    const m = startModel();
    await settle();
    setVisibility('hidden');
    const before = host.calls.length;
    vi.advanceTimersByTime(60000);
    await settle();
    expect(host.calls.length).toBe(before);

    setVisibility('visible');
    await settle();
    expect(callsOf(host, 'get_media_session').length).toBeGreaterThan(0);
    expect(host.calls.length).toBeGreaterThan(before);
    expect(m.getState().media?.title).toBe('Song');
  });

  it('stops polling after teardown, also for pending refetches', async () => {
    host = mediaHost(() => session());
    host.setHandler('media_next', () => true);
    const m = startModel();
    await settle();
    const pending = m.next();
    await pending;
    m.stop();
    model = null;
    const before = host.calls.length;
    vi.advanceTimersByTime(60000);
    await settle();
    expect(host.calls.length).toBe(before);
  });
});
