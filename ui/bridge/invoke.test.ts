import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CommandTimeoutError, createLogger, getCapabilities, invokeCommand, isBridgeAvailable } from './index';
import { installTestHost } from './testHost';

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function later<T>(ms: number, value: T): Promise<T> {
  return new Promise((resolve) => setTimeout(() => resolve(value), ms));
}

describe('command client', () => {
  it('answers null at once without a host and logs nothing', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(isBridgeAvailable()).toBe(false);
    await expect(invokeCommand('get_system_volume')).resolves.toBeNull();
    expect(error).not.toHaveBeenCalled();
  });

  it('fails after the default time-out, logs under bridge and drops the late answer', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const host = installTestHost({ get_media_session: () => later(20000, { title: 'late' }) });
    const outcome = invokeCommand('get_media_session').then(
      (value) => ({ value }),
      (failure: unknown) => ({ failure }),
    );
    await vi.advanceTimersByTimeAsync(9999);
    expect(error).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    const result = await outcome;
    expect(result).toEqual({ failure: expect.any(CommandTimeoutError) });
    expect((result as { failure: Error }).failure.message).toBe('"get_media_session" timed out after 10000ms.');
    expect(error).toHaveBeenCalledWith('[bridge] invoke failed: get_media_session', expect.any(CommandTimeoutError));
    // The late answer settles nothing and logs nothing more.
    await vi.advanceTimersByTimeAsync(15000);
    expect(error).toHaveBeenCalledTimes(1);
    expect(host.calls).toEqual([{ cmd: 'get_media_session', args: {} }]);
  });

  it('waits without limit when timeoutMs is 0', async () => {
    installTestHost({ prism_chat: () => later(20000, { reply: 'ok' }) });
    const answer = invokeCommand('prism_chat', { request: {} }, { timeoutMs: 0 });
    await vi.advanceTimersByTimeAsync(20000);
    await expect(answer).resolves.toEqual({ reply: 'ok' });
  });

  it.each([
    ['logs the host error', false, 1],
    ['stays quiet when silent', true, 0],
  ])('%s and passes it on', async (_name, silent, logged) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    installTestHost({
      set_system_volume: () => {
        throw 'Volume level must be 0-100';
      },
    });
    await expect(invokeCommand('set_system_volume', { level: 101 }, { silent })).rejects.toBe(
      'Volume level must be 0-100',
    );
    expect(error).toHaveBeenCalledTimes(logged);
  });

  it('makes one host call for capabilities and falls back to the user agent without a host answer', async () => {
    const host = installTestHost({
      get_platform_capabilities: () => ({
        platform: 'linux',
        mediaSession: true,
        mediaControls: true,
        notifications: true,
        audioDevices: true,
        perAppMixer: false,
        battery: false,
        brightness: true,
      }),
    });
    const [first, second] = await Promise.all([getCapabilities(), getCapabilities()]);
    expect(await getCapabilities()).toBe(first);
    expect(second).toBe(first);
    expect(first.perAppMixer).toBe(false);
    expect(host.calls.map((call) => call.cmd)).toEqual(['get_platform_capabilities']);

    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const failing = installTestHost({
      get_platform_capabilities: () => {
        throw 'boom';
      },
    });
    vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue('Mozilla/5.0 (X11; Linux x86_64) AppleWebKit');
    expect(await getCapabilities()).toEqual({
      platform: 'linux',
      mediaSession: true,
      mediaControls: true,
      notifications: false,
      audioDevices: false,
      perAppMixer: false,
      battery: true,
      brightness: false,
    });
    await getCapabilities();
    expect(failing.calls).toHaveLength(1);
  });
});

describe('unexpected commands', () => {
  it('reject and are reported by the test host', async () => {
    const host = installTestHost({});
    await expect(invokeCommand('get_battery_info', {}, { silent: true })).rejects.toBe(
      'Command get_battery_info not found',
    );
    expect(() => host.assertNoUnexpectedCalls()).toThrow(/get_battery_info/);
  });
});

describe('scoped logger', () => {
  it('drops debug and info and writes warn with its scope', () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const info = vi.spyOn(console, 'info').mockImplementation(() => undefined);
    const debug = vi.spyOn(console, 'debug').mockImplementation(() => undefined);
    const log = createLogger('useSettings');
    log.debug('hidden');
    log.info('hidden');
    log.warn('shown');
    log.warn('with detail', 42);
    expect(info).not.toHaveBeenCalled();
    expect(debug).not.toHaveBeenCalled();
    expect(warn.mock.calls).toEqual([['[useSettings] shown'], ['[useSettings] with detail', 42]]);
  });

  it('writes errors to the console with their scope and detail and sends nothing to the host', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const host = installTestHost({});
    const log = createLogger('media');
    const failure = new TypeError('bad');
    log.error('no detail');
    log.error('error object', failure);
    await vi.runAllTimersAsync();
    expect(error.mock.calls).toEqual([['[media] no detail'], ['[media] error object', failure]]);
    expect(host.calls).toEqual([]);
  });
});
