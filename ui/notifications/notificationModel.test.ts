import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { NotificationInfo, PlatformCapabilities } from '../bridge';
import { installTestHost, type TestHost } from '../bridge/testHost';
import { kHistoryStorageKey, loadHistory, mergeHistory } from './notificationHistory';
import { NotificationModel, kDismissFeature, notificationSchedule } from './notificationModel';
import type { NotificationRecord } from './notificationTypes';
import { relativeTime } from './relativeTime';

const NOW = new Date(2025, 4, 20, 9, 0).getTime();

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

function info(id: number, overrides: Partial<NotificationInfo> = {}): NotificationInfo {
  return { id, app_name: 'Chat', title: `Message ${id}`, body: '', timestamp: NOW - id * 1000, aumid: null, ...overrides };
}

function record(id: number, overrides: Partial<NotificationRecord> = {}): NotificationRecord {
  return { id, appName: 'Chat', title: `Message ${id}`, body: '', timestamp: NOW - id * 1000, ...overrides };
}

async function settle() {
  for (let i = 0; i < 20; i += 1) await Promise.resolve();
}

let host: TestHost | null = null;
let model: NotificationModel | null = null;

function notificationHost(list: () => NotificationInfo[], caps: Partial<PlatformCapabilities> = {}) {
  host = installTestHost({
    get_platform_capabilities: () => ({ ...capabilities, ...caps }),
    check_notification_access: () => true,
    get_notifications: () => list(),
    dismiss_notification: () => null,
  });
  return host;
}

async function started() {
  model = new NotificationModel();
  model.start();
  await settle();
  return model;
}

function callsOf(cmd: string) {
  return host!.calls.filter((call) => call.cmd === cmd);
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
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

describe('notification history', () => {
  it('lays a batch over the history by notification, newest first, at most 200', () => {
    const history = [record(1, { title: 'old' }), record(3)];
    // The server replaced notification 1's content: same id, same creation time.
    const merged = mergeHistory(history, [record(2), record(1, { title: 'new' })]);
    expect(merged.map((r) => [r.id, r.title])).toEqual([
      [1, 'new'],
      [2, 'Message 2'],
      [3, 'Message 3'],
    ]);
    expect(mergeHistory(history, [])).toBe(history);
    const many = Array.from({ length: 250 }, (_, i) => record(i + 1));
    expect(mergeHistory([], many)).toHaveLength(200);
  });

  it('keeps notifications of earlier server runs that had the same ids', () => {
    // Two "Mail" notifications, then the server restarted and numbered a "Chat" one 1 again.
    const before = [record(2, { appName: 'Mail', timestamp: NOW - 60000 }), record(1, { appName: 'Mail', timestamp: NOW - 120000 })];
    const merged = mergeHistory(before, [record(1, { appName: 'Chat', timestamp: NOW })]);
    expect(merged.map((r) => [r.appName, r.id])).toEqual([
      ['Chat', 1],
      ['Mail', 2],
      ['Mail', 1],
    ]);
  });

  it('loads 200 of 250 stored entries and drops entries of the wrong shape', () => {
    const stored: unknown[] = Array.from({ length: 250 }, (_, i) => record(i + 1));
    stored.splice(1, 0, { ...record(999), title: 42 }, 'text', { ...record(998), aumid: 7 });
    window.localStorage.setItem(kHistoryStorageKey, JSON.stringify(stored));
    const loaded = loadHistory();
    expect(loaded).toHaveLength(200);
    expect(loaded.some((r) => r.id === 999)).toBe(false);
    // A non-text aumid is left out, the entry kept.
    expect(loaded[1]).toEqual(record(998));
    expect(loaded[2]).toEqual(record(2));
  });

  it('replaces an unreadable stored history by an empty one', async () => {
    notificationHost(() => []);
    window.localStorage.setItem(kHistoryStorageKey, '{not json');
    await started();
    expect(model!.getState().history).toEqual([]);
    expect(window.localStorage.getItem(kHistoryStorageKey)).toBe('[]');
  });
});

describe('relative time', () => {
  const turkish = (text: string) => (text === 'just now' ? 'şimdi' : text);
  const english = (text: string) => text;
  it.each([
    [30_000, 'en', 'just now'],
    [90_000, 'en', '1m ago'],
    [90_000, 'tr', '1 dk önce'],
    [3 * 3_600_000, 'en', '3h ago'],
    [3 * 3_600_000, 'tr', '3 sa önce'],
    [30_000, 'tr', 'şimdi'],
  ] as const)('%i ms ago in %s reads %s', (age, language, text) => {
    const t = language === 'tr' ? turkish : english;
    expect(relativeTime(NOW - age, NOW, language, language === 'tr' ? 'tr-TR' : 'en-US', t)).toBe(text);
  });

  it('shows the date alone past a day', () => {
    const stamp = new Date(2025, 0, 2, 15, 30).getTime();
    expect(relativeTime(stamp, NOW, 'en', 'en-US', english)).toBe('1/2/2025');
    expect(relativeTime(stamp, NOW, 'tr', 'tr-TR', turkish)).toBe('02.01.2025');
  });
});

describe('notification model', () => {
  it('polls on its schedule', () => {
    expect(notificationSchedule(30000)).toEqual({
      baseInterval: 30000,
      activeInterval: 15000,
      idleThreshold: 30000,
      deepSleepInterval: 90000,
      deepSleepThreshold: 300000,
    });
  });

  it('announces a new notification through incoming, absorbing and showing', async () => {
    notificationHost(() => []);
    const m = await started();
    expect(m.getState()).toMatchObject({ hasAccess: true, isLoading: false, phase: 'idle' });

    host!.emit('notification-added', info(7, { aumid: 'org.example.Chat' }));
    expect(m.getState()).toMatchObject({ phase: 'incoming', isNew: true, latest: record(7, { aumid: 'org.example.Chat' }) });
    expect(m.getState().live.map((r) => r.id)).toEqual([7]);
    expect(m.getState().history.map((r) => r.id)).toEqual([7]);

    const steps: Array<[number, string, boolean, boolean]> = [
      [3499, 'incoming', true, true],
      [1, 'absorbing', true, true],
      [399, 'absorbing', true, true],
      [1, 'showing', false, true],
      [299, 'showing', false, true],
      [1, 'showing', false, false],
    ];
    for (const [advance, phase, hasLatest, isNew] of steps) {
      vi.advanceTimersByTime(advance);
      expect(m.getState().phase).toBe(phase);
      expect(m.getState().latest !== null).toBe(hasLatest);
      expect(m.getState().isNew).toBe(isNew);
    }
  });

  it('restarts the incoming phase and its timers for a second notification', async () => {
    notificationHost(() => []);
    const m = await started();
    host!.emit('notification-added', info(1));
    vi.advanceTimersByTime(1000);
    host!.emit('notification-added', info(2));
    expect(m.getState().latest?.id).toBe(2);
    vi.advanceTimersByTime(3499);
    expect(m.getState().phase).toBe('incoming');
    expect(m.getState().isNew).toBe(true);
    vi.advanceTimersByTime(1);
    expect(m.getState().phase).toBe('absorbing');
    vi.advanceTimersByTime(700);
    expect(m.getState().isNew).toBe(false);
    expect(m.getState().live.map((r) => r.id)).toEqual([2, 1]);
  });

  it('keeps the live list for a known id, replaces it in the history and still announces it', async () => {
    notificationHost(() => [info(5), info(6)]);
    const m = await started();
    // The first fetch announced 5.
    expect(m.getState().latest?.id).toBe(5);
    vi.advanceTimersByTime(5000);
    host!.emit('notification-added', info(6, { title: 'Edited' }));
    expect(m.getState().live.map((r) => [r.id, r.title])).toEqual([
      [5, 'Message 5'],
      [6, 'Message 6'],
    ]);
    expect(m.getState().history.find((r) => r.id === 6)?.title).toBe('Edited');
    expect(m.getState()).toMatchObject({ phase: 'incoming', latest: { id: 6 } });

    // The last announced id is not announced again.
    vi.advanceTimersByTime(5000);
    host!.emit('notification-added', info(6));
    expect(m.getState().phase).toBe('showing');
  });

  it('announces and keeps a notification that reuses the id of an earlier one after a server restart', async () => {
    let list = [info(1, { app_name: 'Mail', timestamp: NOW - 60000 })];
    notificationHost(() => list);
    const m = await started();
    vi.advanceTimersByTime(5000);
    expect(m.getState().phase).toBe('showing');
    // The server started again and numbers from 1 again.
    list = [];
    host!.emit('notification-changed', null);
    await settle();
    host!.emit('notification-added', info(1, { app_name: 'Chat', timestamp: NOW + 5000 }));
    expect(m.getState()).toMatchObject({ phase: 'incoming', latest: { appName: 'Chat' } });
    expect(m.getState().history.map((r) => [r.appName, r.id])).toEqual([
      ['Chat', 1],
      ['Mail', 1],
    ]);
  });

  it('refetches on a change event and goes idle when a showing list empties', async () => {
    let list = [info(3)];
    notificationHost(() => list);
    const m = await started();
    vi.advanceTimersByTime(4000);
    expect(m.getState().phase).toBe('showing');
    list = [];
    host!.emit('notification-changed', null);
    await settle();
    expect(m.getState()).toMatchObject({ live: [], phase: 'idle' });
    // The history keeps what was seen.
    expect(m.getState().history.map((r) => r.id)).toEqual([3]);
  });

  it('asks nothing but the capabilities when notifications are not supported', async () => {
    notificationHost(() => [info(1)], { notifications: false });
    const m = await started();
    vi.advanceTimersByTime(200000);
    await settle();
    await m.dismissNotification(1);
    expect(host!.calls.map((call) => call.cmd)).toEqual(['get_platform_capabilities']);
    expect(m.getState()).toMatchObject({ hasAccess: false, isLoading: false, live: [] });
  });

  it('asks for access again on every poll while it is missing', async () => {
    let allowed = false;
    notificationHost(() => [info(1)]);
    host!.setHandler('check_notification_access', () => allowed);
    const m = await started();
    expect(callsOf('get_notifications')).toHaveLength(0);
    allowed = true;
    vi.advanceTimersByTime(90000);
    await settle();
    expect(m.getState().hasAccess).toBe(true);
    expect(m.getState().live.map((r) => r.id)).toEqual([1]);
  });

  it('removes a dismissed notification from the live list only, and keeps everything when dismissal fails', async () => {
    notificationHost(() => [info(1), info(2)]);
    const m = await started();
    await m.dismissNotification(1);
    expect(callsOf('dismiss_notification').at(-1)?.args).toEqual({ id: 1 });
    expect(m.getState().live.map((r) => r.id)).toEqual([2]);
    expect(m.getState().latest).toBeNull();
    expect(m.getState().history.map((r) => r.id)).toEqual([1, 2]);

    host!.setHandler('dismiss_notification', () => {
      throw 'Failed to dismiss notification: gone (0x80070490)';
    });
    await m.dismissNotification(2);
    expect(m.getState().live.map((r) => r.id)).toEqual([2]);
    expect(m.health.getFeatureStatus(kDismissFeature)).toMatchObject({
      status: 'degraded',
      error: 'Failed to dismiss notification',
    });

    host!.setHandler('dismiss_notification', () => null);
    await m.dismissNotification(2);
    expect(m.getState()).toMatchObject({ live: [], phase: 'idle' });
  });

  it('clears the latest notification into the badge without stopping the pulse', async () => {
    notificationHost(() => []);
    const m = await started();
    host!.emit('notification-added', info(4));
    vi.advanceTimersByTime(1000);
    m.clearLatest();
    expect(m.getState()).toMatchObject({ latest: null, phase: 'showing', isNew: true });
    vi.advanceTimersByTime(3200);
    expect(m.getState()).toMatchObject({ phase: 'showing', isNew: false });
  });

  it('clears the history and its stored copy', async () => {
    notificationHost(() => [info(1)]);
    const m = await started();
    expect(JSON.parse(window.localStorage.getItem(kHistoryStorageKey)!)).toHaveLength(1);
    m.clearHistory();
    expect(m.getState().history).toEqual([]);
    expect(window.localStorage.getItem(kHistoryStorageKey)).toBeNull();
  });
});
