import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PlatformCapabilities } from '../bridge';
import { installTestHost, type TestHost } from '../bridge/testHost';
import { BatteryModel, isBatteryCritical, isBatteryLow } from './batteryModel';
import { BrightnessModel } from './brightnessModel';
import { DevicesModel, kDevicesFeature } from './devicesModel';
import { MixerModel, kMixerControlFeature } from './mixerModel';
import { mixerBadgeColor, mixerBadgeHash } from './mixerBadgeColor';
import { batterySchedule, brightnessSchedule, devicesSchedule, mixerSchedule, volumeSchedule } from './schedules';
import { SystemMonitorModel } from './systemMonitorModel';
import { ValueThrottle } from './valueThrottle';
import { volumeAnnouncements } from './volumeAnnouncements';
import { VolumeModel } from './volumeModel';

const allCapabilities: PlatformCapabilities = {
  platform: 'linux',
  mediaSession: true,
  mediaControls: true,
  notifications: true,
  audioDevices: true,
  perAppMixer: true,
  battery: true,
  brightness: true,
};

function capabilities(overrides: Partial<PlatformCapabilities> = {}) {
  return () => ({ ...allCapabilities, ...overrides });
}

function callsOf(host: TestHost, cmd: string) {
  return host.calls.filter((call) => call.cmd === cmd);
}

function setVisibility(state: 'visible' | 'hidden') {
  vi.spyOn(document, 'visibilityState', 'get').mockReturnValue(state);
  document.dispatchEvent(new Event('visibilitychange'));
}

// Lets answered commands and the promise chains after them run.
async function settle() {
  for (let i = 0; i < 10; i += 1) await Promise.resolve();
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('polling schedules', () => {
  it.each([
    ['volume', volumeSchedule(), 5000, 2500, 15000],
    ['brightness', brightnessSchedule(), 10000, 5000, 30000],
    ['devices', devicesSchedule(), 15000, 7500, 45000],
    ['mixer', mixerSchedule(), 8000, 4000, 24000],
    ['battery', batterySchedule(), 60000, 30000, 180000],
    // The floors of the active interval.
    ['volume at 1500', volumeSchedule(1500), 1500, 1000, 4500],
    ['brightness at 3000', brightnessSchedule(3000), 3000, 2000, 9000],
    ['devices at 3000', devicesSchedule(3000), 3000, 2000, 9000],
    ['battery at 12000', batterySchedule(12000), 12000, 10000, 36000],
  ])('%s', (_name, schedule, base, active, deepSleep) => {
    expect(schedule).toEqual({
      baseInterval: base,
      activeInterval: active,
      idleThreshold: 30000,
      deepSleepInterval: deepSleep,
      deepSleepThreshold: 300000,
    });
  });
});

describe('volume model', () => {
  it.each([
    [100.6, 100],
    [-3, 0],
    [42.5, 43],
    [42.4, 42],
    [Infinity, 100],
  ])('setVolume(%d) sends %d and shows it', async (value, sent) => {
    const host = installTestHost({ set_system_volume: () => null });
    const model = new VolumeModel();
    await model.setVolume(value);
    expect(host.calls).toEqual([{ cmd: 'set_system_volume', args: { level: sent } }]);
    expect(model.getState().level).toBe(sent);
  });

  it('passes a refused change to the caller and keeps the level', async () => {
    installTestHost({ set_system_volume: () => Promise.reject('Failed to set volume: gone (0x00000001)') });
    const model = new VolumeModel();
    await expect(model.setVolume(70)).rejects.toBe('Failed to set volume: gone (0x00000001)');
    expect(model.getState().level).toBe(50);
    await expect(model.setVolume(Number.NaN)).rejects.toThrow();
  });

  it('takes the mute state the host answers', async () => {
    const host = installTestHost({ toggle_mute: () => true });
    const model = new VolumeModel();
    await model.toggleMute();
    expect(model.getState().isMuted).toBe(true);
    host.setHandler('toggle_mute', () => null);
    await model.toggleMute();
    expect(model.getState().isMuted).toBe(true);
  });

  it('in deep sleep polls only when woken, not on a timer', async () => {
    let answer = { level: 30, is_muted: false };
    const host = installTestHost({ get_system_volume: () => answer, set_system_volume: () => null });
    const model = new VolumeModel();
    model.start();
    await settle();
    expect(model.getState()).toEqual({ level: 30, isMuted: false });
    await vi.advanceTimersByTimeAsync(1000);
    await model.setVolume(30); // activity: deep sleep follows 300 s later
    await vi.advanceTimersByTimeAsync(299_999);
    const beforeSleep = callsOf(host, 'get_system_volume').length;
    expect(beforeSleep).toBe(21); // at once, then every 15000 ms while idle
    await vi.advanceTimersByTimeAsync(1); // entering deep sleep polls once
    expect(callsOf(host, 'get_system_volume').length).toBe(beforeSleep + 1);
    await vi.advanceTimersByTimeAsync(3_600_000);
    expect(callsOf(host, 'get_system_volume').length).toBe(beforeSleep + 1);

    answer = { level: 64, is_muted: true };
    setVisibility('hidden');
    setVisibility('visible');
    await settle();
    expect(callsOf(host, 'get_system_volume').length).toBe(beforeSleep + 2);
    expect(model.getState()).toEqual({ level: 64, isMuted: true });
    model.stop();
  });

  it('tells its views only when a poll answers something new', async () => {
    let answer = { level: 30, is_muted: false };
    installTestHost({ get_system_volume: () => ({ ...answer }) });
    const model = new VolumeModel();
    const listener = vi.fn();
    model.subscribe(listener);
    model.start();
    await settle();
    expect(listener).toHaveBeenCalledTimes(1);
    const first = model.getState();
    await vi.advanceTimersByTimeAsync(45_000); // three idle polls with the same answer
    expect(listener).toHaveBeenCalledTimes(1);
    expect(model.getState()).toBe(first);
    answer = { level: 31, is_muted: false };
    await vi.advanceTimersByTimeAsync(15_000);
    expect(listener).toHaveBeenCalledTimes(2);
    expect(model.getState()).toEqual({ level: 31, isMuted: false });
    model.stop();
  });

  it('keeps its state when a poll fails or no host answers', async () => {
    installTestHost({ get_system_volume: () => Promise.reject('Failed to get audio endpoint: x') });
    const model = new VolumeModel();
    model.start();
    await settle();
    expect(model.getState()).toEqual({ level: 50, isMuted: false });
    model.stop();
  });
});

describe('brightness model', () => {
  it('shows a change at once, holds fetches back and fetches after the host confirms', async () => {
    let release: (value: null) => void = () => undefined;
    const host = installTestHost({
      get_platform_capabilities: capabilities(),
      get_system_brightness: () => ({ level: 40, min: 0, max: 100, is_supported: true }),
      set_system_brightness: () => new Promise<null>((resolve) => (release = resolve)),
    });
    const model = new BrightnessModel();
    const change = model.setBrightness(250);
    await settle();
    expect(model.getState().level).toBe(100);
    expect(callsOf(host, 'set_system_brightness')[0].args).toEqual({ level: 100 });
    model.pollNow(); // inside the suspension: does nothing
    await settle();
    expect(callsOf(host, 'get_system_brightness')).toHaveLength(0);

    release(null);
    await change;
    await settle();
    expect(callsOf(host, 'get_system_brightness')).toHaveLength(1);
    expect(model.getState()).toEqual({ level: 40, min: 0, max: 100, isSupported: true });
  });

  it('keeps the requested level when the change fails and tells the caller', async () => {
    installTestHost({
      get_platform_capabilities: capabilities(),
      set_system_brightness: () => Promise.reject('Failed to read brightness range - DDC/CI may not be supported'),
    });
    const model = new BrightnessModel();
    await expect(model.setBrightness(30)).rejects.toBe('Failed to read brightness range - DDC/CI may not be supported');
    expect(model.getState().level).toBe(30);
  });

  it('without the capability sends nothing and marks itself unsupported', async () => {
    const host = installTestHost({ get_platform_capabilities: capabilities({ brightness: false }) });
    const model = new BrightnessModel();
    model.start();
    await model.setBrightness(20);
    await settle();
    expect(host.calls.map((call) => call.cmd)).toEqual(['get_platform_capabilities']);
    expect(model.getState()).toEqual({ level: 100, min: 0, max: 100, isSupported: false });
    model.stop();
  });
});

describe('output devices model', () => {
  const speakers = { id: 'spk', name: 'Speakers', is_default: true };
  const headset = { id: 'hs', name: 'Headset', is_default: false };

  it('keeps the previous default when an answer marks none', async () => {
    const host = installTestHost({ get_platform_capabilities: capabilities(), list_audio_devices: () => [speakers, headset] });
    const model = new DevicesModel();
    model.pollNow();
    await settle();
    expect(model.getState().defaultDevice).toEqual({ id: 'spk', name: 'Speakers', isDefault: true });
    host.setHandler('list_audio_devices', () => [{ ...speakers, is_default: false }, headset]);
    model.pollNow();
    await settle();
    expect(model.getState().devices.map((device) => device.isDefault)).toEqual([false, false]);
    expect(model.getState().defaultDevice?.id).toBe('spk');
  });

  it('is polled every 15000 ms instead of 45000 ms after the document was hidden and shown', async () => {
    const host = installTestHost({ get_platform_capabilities: capabilities(), list_audio_devices: () => [speakers] });
    const model = new DevicesModel();
    model.start();
    await settle();
    expect(callsOf(host, 'list_audio_devices')).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(44_999);
    expect(callsOf(host, 'list_audio_devices')).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    expect(callsOf(host, 'list_audio_devices')).toHaveLength(2);

    setVisibility('hidden');
    setVisibility('visible');
    await settle();
    expect(callsOf(host, 'list_audio_devices')).toHaveLength(3);
    await vi.advanceTimersByTimeAsync(15_000);
    expect(callsOf(host, 'list_audio_devices')).toHaveLength(4);
    await vi.advanceTimersByTimeAsync(15_000);
    expect(callsOf(host, 'list_audio_devices')).toHaveLength(5);
    model.stop();
  });

  it('reports failures to its health tracker and empties itself without the capability', async () => {
    const host = installTestHost({ get_platform_capabilities: capabilities(), list_audio_devices: () => Promise.reject('') });
    const model = new DevicesModel();
    model.pollNow();
    await settle();
    expect(model.health.getFeatureStatus(kDevicesFeature)).toMatchObject({
      status: 'degraded',
      error: 'Failed to list audio devices',
    });
    host.setHandler('list_audio_devices', () => [speakers]);
    model.pollNow();
    await settle();
    expect(model.health.getFeatureStatus(kDevicesFeature).status).toBe('available');

    installTestHost({ get_platform_capabilities: capabilities({ audioDevices: false }) });
    model.pollNow();
    await settle();
    expect(model.getState()).toEqual({ devices: [], defaultDevice: null });
  });
});

describe('mixer model', () => {
  const sessions = [
    { session_id: '7', app_name: 'Player', process_id: 7, volume: 0.4, is_muted: false, is_active: true },
    { session_id: '7', app_name: 'Player', process_id: 7, volume: 0.9, is_muted: false, is_active: false },
    { session_id: '8', app_name: 'Chat', process_id: 8, volume: 1, is_muted: false, is_active: false },
  ];

  async function loadedMixer(host: TestHost) {
    const model = new MixerModel();
    model.pollNow();
    await settle();
    expect(callsOf(host, 'list_audio_sessions')).toHaveLength(1);
    return model;
  }

  it('shows a change on every session of the process and sends it clamped', async () => {
    const host = installTestHost({
      get_platform_capabilities: capabilities(),
      list_audio_sessions: () => sessions,
      set_session_volume: () => null,
      set_session_mute: () => null,
    });
    const model = await loadedMixer(host);
    await model.setSessionVolume(7, 1.7);
    await model.setSessionMute(7, true);
    expect(model.getState().sessions.map((s) => [s.volume, s.isMuted])).toEqual([
      [1, true],
      [1, true],
      [1, false],
    ]);
    expect(callsOf(host, 'set_session_volume')[0].args).toEqual({ processId: 7, level: 1 });
    expect(callsOf(host, 'set_session_mute')[0].args).toEqual({ processId: 7, muted: true });
  });

  it('snaps back to the first session state when the host refuses', async () => {
    const host = installTestHost({
      get_platform_capabilities: capabilities(),
      list_audio_sessions: () => sessions,
      set_session_volume: () => Promise.reject('Session not found for process ID 7'),
      set_session_mute: () => Promise.reject(''),
    });
    const model = await loadedMixer(host);
    await model.setSessionVolume(7, 0.1);
    expect(model.getState().sessions.map((s) => s.volume)).toEqual([0.4, 0.4, 1]);
    expect(model.health.getFeatureStatus(kMixerControlFeature)).toMatchObject({
      status: 'degraded',
      error: 'Session not found for process ID 7',
    });
    await model.setSessionMute(8, true);
    expect(model.getState().sessions[2].isMuted).toBe(false);
    expect(model.health.getFeatureStatus(kMixerControlFeature).error).toBe('Failed to set app mute');
  });

  it('without the capability lists nothing and snaps every change back unsent', async () => {
    const host = installTestHost({ get_platform_capabilities: capabilities(), list_audio_sessions: () => sessions });
    const model = await loadedMixer(host);
    host.setHandler('get_platform_capabilities', capabilities({ perAppMixer: false }));
    const offline = installTestHost({ get_platform_capabilities: capabilities({ perAppMixer: false }) });
    const changed: number[] = [];
    model.subscribe(() => changed.push(model.getState().sessions[0]?.volume ?? -1));
    await model.setSessionVolume(7, 0.2);
    expect(changed).toEqual([0.2, 0.4]);
    expect(offline.calls.map((call) => call.cmd)).toEqual(['get_platform_capabilities']);
    model.pollNow();
    await settle();
    expect(model.getState().sessions).toEqual([]);
  });
});

describe('battery model', () => {
  it('maps the answer, and reads as no battery without the capability', async () => {
    installTestHost({
      get_platform_capabilities: capabilities(),
      get_battery_info: () => ({ percent: 12, is_charging: false, is_battery_saver: true, has_battery: true }),
    });
    const model = new BatteryModel();
    model.pollNow();
    await settle();
    expect(model.getState()).toEqual({ percent: 12, isCharging: false, isBatterySaver: true, hasBattery: true });
    installTestHost({ get_platform_capabilities: capabilities({ battery: false }) });
    model.pollNow();
    await settle();
    expect(model.getState()).toEqual({ percent: 0, isCharging: false, isBatterySaver: false, hasBattery: false });
  });

  it.each([
    [{ hasBattery: true, isCharging: false, percent: 16 }, false, false],
    [{ hasBattery: true, isCharging: false, percent: 15 }, true, false],
    [{ hasBattery: true, isCharging: false, percent: 5 }, true, true],
    [{ hasBattery: true, isCharging: true, percent: 3 }, false, false],
    [{ hasBattery: false, isCharging: false, percent: 0 }, false, false],
  ])('%o is low %s, critical %s', (battery, low, critical) => {
    expect([isBatteryLow(battery), isBatteryCritical(battery)]).toEqual([low, critical]);
  });
});

describe('system monitor model', () => {
  it('fetches at once and every 2500 ms, one at a time, and forgets on stop', async () => {
    const stats = { cpuPercent: 12, memUsedMb: 4096, memTotalMb: 16384, memPercent: 25 };
    let pending: Array<(value: unknown) => void> = [];
    const host = installTestHost({ get_system_stats: () => new Promise((resolve) => pending.push(resolve)) });
    const model = new SystemMonitorModel();
    model.start();
    expect(callsOf(host, 'get_system_stats')).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(2500); // the first is still running
    expect(callsOf(host, 'get_system_stats')).toHaveLength(1);
    pending[0](stats);
    await settle();
    expect(model.getState()).toEqual(stats);
    await vi.advanceTimersByTimeAsync(2500);
    expect(callsOf(host, 'get_system_stats')).toHaveLength(2);
    pending[1](null); // ignored
    await settle();
    expect(model.getState()).toEqual(stats);
    model.stop();
    expect(model.getState()).toBeNull();
    await vi.advanceTimersByTimeAsync(10_000);
    expect(callsOf(host, 'get_system_stats')).toHaveLength(2);
    pending = [];
  });
});

describe('value throttle', () => {
  it('sends at once, then the last value of each 100 ms window, and closes when idle', () => {
    const sent: Array<[number, number]> = [];
    const throttle = new ValueThrottle<number>((value) => sent.push([Date.now(), value]));
    const start = Date.now();
    throttle.push(1);
    vi.advanceTimersByTime(30);
    throttle.push(2);
    vi.advanceTimersByTime(30);
    throttle.push(3);
    vi.advanceTimersByTime(40); // window ends at 100 with 3 waiting
    vi.advanceTimersByTime(100); // nothing waiting at 200: closes
    throttle.push(4); // no window: at once
    throttle.push(5);
    throttle.sendNow(6); // drops 5
    vi.advanceTimersByTime(500);
    expect(sent.map(([time, value]) => [time - start, value])).toEqual([
      [0, 1],
      [100, 3],
      [200, 4],
      [200, 6],
    ]);
  });
});

describe('volume announcements', () => {
  const t = (text: string) => `«${text}»`;
  it.each([
    [null, { level: 40, isMuted: false }, []],
    [{ level: 40, isMuted: false }, { level: 40, isMuted: false }, []],
    [{ level: 40, isMuted: false }, { level: 55, isMuted: false }, ['«Volume»: 55%']],
    [{ level: 40, isMuted: false }, { level: 40, isMuted: true }, ['«Muted»']],
    [{ level: 40, isMuted: true }, { level: 0, isMuted: false }, ['«Volume»: 0%', '«Unmuted»']],
  ])('from %o to %o', (previous, next, messages) => {
    expect(volumeAnnouncements(previous, next, t)).toEqual(messages);
  });
});

describe('mixer badge colour', () => {
  // The same hash in exact integer arithmetic, wrapping only where the rule says.
  function referenceHash(name: string): bigint {
    let h = 0n;
    for (let i = 0; i < name.length; i += 1) {
      const s = BigInt.asIntN(32, BigInt.asIntN(32, h) << 5n);
      h = BigInt(name.charCodeAt(i)) + s - h;
    }
    return h;
  }

  it.each(['a', 'Spotify', 'Discord', 'Firefox Web Browser', 'ç🎵 müzik', 'x'.repeat(40)])(
    'hashes %s like the exact rule',
    (name) => {
      expect(BigInt(mixerBadgeHash(name))).toBe(referenceHash(name));
    },
  );

  it('picks the colour by the hash modulo 8', () => {
    expect(mixerBadgeColor('a')).toBe('rgb(34, 197, 94)'); // h = 97 → 1, green
    expect(mixerBadgeColor('')).toBe('rgb(59, 130, 246)'); // h = 0 → blue
  });
});
