import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Logger } from '../bridge';
import { CRASH_HISTORY_KEY, CrashRecovery, type CacheStorageLike, type CrashRecoveryEnvironment } from './crashRecovery';

const NOW = Date.UTC(2025, 4, 20, 12, 0, 0);
const HOUR = 3600000;

function fakeLogger() {
  return { debug: vi.fn(), info: vi.fn(), warn: vi.fn(), error: vi.fn() } satisfies Logger;
}

function fakeCaches(names: string[]) {
  const deleted: string[] = [];
  const caches: CacheStorageLike = {
    keys: vi.fn(async () => [...names]),
    delete: vi.fn(async (name: string) => {
      deleted.push(name);
      return true;
    }),
  };
  return { caches, deleted };
}

function makeRecovery(environment: Partial<CrashRecoveryEnvironment> = {}) {
  const logger = fakeLogger();
  const reload = vi.fn();
  const recovery = new CrashRecovery({}, { logger, reload, caches: null, userAgent: 'test-agent', ...environment });
  return { recovery, logger, reload };
}

function stored(): Array<Record<string, unknown>> {
  return JSON.parse(window.localStorage.getItem(CRASH_HISTORY_KEY) ?? 'null');
}

function seedHistory(entries: unknown) {
  window.localStorage.setItem(CRASH_HISTORY_KEY, typeof entries === 'string' ? entries : JSON.stringify(entries));
}

const record = (id: string, timestamp: unknown, severity = 'moderate') => ({
  id,
  timestamp,
  error: 'x',
  severity,
  component: 'window',
  action: 'error',
  userAgent: 'ua',
  appVersion: 'unknown',
});

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});
afterEach(() => vi.useRealTimers());

describe('history at start', () => {
  it('keeps only recent records with a text id and a numeric time, and does not write the filtered list back', () => {
    const entries = [
      record('fresh', NOW - 1000),
      record('stale', NOW - 25 * HOUR),
      record('text-time', String(NOW - 1000)),
      { timestamp: NOW - 1000 },
      record('day-old-minus-one', NOW - 24 * HOUR + 1),
      'not a record',
      null,
      [record('nested', NOW)],
    ];
    seedHistory(entries);
    const { recovery } = makeRecovery();
    expect(recovery.crashHistory.map((entry) => entry.id)).toEqual(['fresh', 'day-old-minus-one']);
    expect(stored()).toEqual(JSON.parse(JSON.stringify(entries)));
  });

  it.each([
    ['text that is not JSON', '{oops'],
    ['an object instead of a list', '{"id":"crash_1","timestamp":1}'],
  ])('starts empty from %s', (_, raw) => {
    seedHistory(raw);
    expect(makeRecovery().recovery.crashHistory).toEqual([]);
  });

  it('starts empty when storage cannot be read', () => {
    seedHistory([record('fresh', NOW)]);
    const refuse = vi.spyOn(window.localStorage, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    try {
      expect(makeRecovery().recovery.crashHistory).toEqual([]);
    } finally {
      refuse.mockRestore();
    }
  });
});

describe('reportCrash', () => {
  it('records the failure newest first, keeping 50: the 51st pushes the oldest out of storage', () => {
    seedHistory(Array.from({ length: 50 }, (_, index) => record(`old-${index}`, NOW - 1000 - index)));
    const { recovery, logger } = makeRecovery({ random: () => 0.123456789 });
    const error = Object.assign(new TypeError('boom'), { code: 7 });
    const added = recovery.reportCrash(error);

    expect(added).toMatchObject({
      id: `crash_${NOW}_${(0.123456789).toString(36).substring(2, 11)}`,
      timestamp: NOW,
      error: { code: 7 },
      severity: 'moderate',
      userAgent: 'test-agent',
      appVersion: 'unknown',
    });
    expect(added.id).toMatch(/^crash_\d+_[0-9a-z]{1,9}$/);
    expect(added.stackTrace?.split('\n')[0]).toBe('TypeError: boom');
    const ids = stored().map((entry) => entry.id);
    expect(ids[0]).toBe(added.id);
    expect(ids).toContain('old-48');
    expect(ids).not.toContain('old-49');
    expect(ids).toHaveLength(50);
    expect(logger.error).toHaveBeenCalledWith('Crash reported', added);
  });

  it('records a text failure as text, without a stack', () => {
    const { recovery } = makeRecovery();
    const added = recovery.reportCrash('network gone', { severity: 'moderate', component: 'window', action: 'unhandledrejection' });
    expect(added.error).toBe('network gone');
    expect(added).not.toHaveProperty('stackTrace');
  });

  it('reloads 3.5 s after a serious failure, clearing the caches first', async () => {
    const { caches, deleted } = fakeCaches(['assets-v1', 'fonts']);
    const { recovery, logger, reload } = makeRecovery({ caches });
    recovery.reportCrash(new Error('render'), { severity: 'critical' });

    await vi.advanceTimersByTimeAsync(2999);
    expect(logger.warn).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(logger.warn).toHaveBeenCalledWith('Starting recovery sequence');
    expect(deleted).toEqual(['assets-v1', 'fonts']);
    await vi.advanceTimersByTimeAsync(499);
    expect(reload).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it('lets each serious failure replace the scheduled recovery', async () => {
    const { recovery, reload } = makeRecovery();
    recovery.reportCrash(new Error('one'), { severity: 'severe' });
    await vi.advanceTimersByTimeAsync(2000);
    recovery.reportCrash(new Error('two'), { severity: 'severe' });
    await vi.advanceTimersByTimeAsync(3499);
    expect(reload).not.toHaveBeenCalled();
    await vi.advanceTimersByTimeAsync(1);
    expect(reload).toHaveBeenCalledTimes(1);
  });

  it('never recovers for moderate failures, but counts them: two moderate then one severe schedule nothing', async () => {
    const { recovery, logger, reload } = makeRecovery();
    recovery.reportCrash('first');
    recovery.reportCrash('second');
    expect(recovery.recoveryScheduled).toBe(false);
    recovery.reportCrash(new Error('third'), { severity: 'severe' });
    expect(recovery.recoveryScheduled).toBe(false);
    expect(logger.warn).toHaveBeenCalledWith('Crash loop detected (3 crashes in 60s); auto-recovery suspended');
    await vi.advanceTimersByTimeAsync(10000);
    expect(reload).not.toHaveBeenCalled();
  });

  it('in a crash loop keeps the earlier scheduled reload, and after it a fourth failure schedules nothing', async () => {
    const first = makeRecovery();
    first.recovery.reportCrash(new Error('a'), { severity: 'severe' });
    await vi.advanceTimersByTimeAsync(1000);
    first.recovery.reportCrash(new Error('b'), { severity: 'critical' });
    await vi.advanceTimersByTimeAsync(1000);
    first.recovery.reportCrash(new Error('c'), { severity: 'severe' });
    expect(first.logger.warn).toHaveBeenCalledWith('Crash loop detected (3 crashes in 60s); auto-recovery suspended');
    await vi.advanceTimersByTimeAsync(2500);
    expect(first.reload).toHaveBeenCalledTimes(1);

    // The reloaded document reads the same history and still sees the failures of the last minute.
    const second = makeRecovery();
    second.recovery.reportCrash(new Error('d'), { severity: 'severe' });
    expect(second.recovery.recoveryScheduled).toBe(false);
    expect(second.logger.warn).toHaveBeenCalledWith('Crash loop detected (4 crashes in 60s); auto-recovery suspended');

    // A minute after the loop, a serious failure is recovered from again.
    await vi.advanceTimersByTimeAsync(60000);
    second.recovery.reportCrash(new Error('e'), { severity: 'severe' });
    expect(second.recovery.recoveryScheduled).toBe(true);
  });

  it('runs no scheduled recovery once stopped', async () => {
    const { recovery, reload } = makeRecovery();
    recovery.start();
    recovery.reportCrash(new Error('x'), { severity: 'severe' });
    recovery.stop();
    await vi.advanceTimersByTimeAsync(5000);
    expect(reload).not.toHaveBeenCalled();
  });
});

describe('triggerRecovery', () => {
  it('runs once at a time, logs a failure, leaves the page and allows a later attempt', async () => {
    const caches: CacheStorageLike = { keys: vi.fn().mockRejectedValueOnce(new Error('cache storage gone')).mockResolvedValue([]), delete: vi.fn() };
    const { recovery, logger, reload } = makeRecovery({ caches });
    await recovery.triggerRecovery();
    expect(logger.error).toHaveBeenCalledWith('Recovery failed', new Error('cache storage gone'));
    expect(reload).not.toHaveBeenCalled();

    const attempt = recovery.triggerRecovery();
    await recovery.triggerRecovery();
    await vi.advanceTimersByTimeAsync(500);
    await attempt;
    expect(reload).toHaveBeenCalledTimes(1);
    expect(logger.warn.mock.calls.filter(([message]) => message === 'Starting recovery sequence')).toHaveLength(2);
  });
});

describe('window listeners', () => {
  it('report uncaught errors as severe and unhandled rejections as moderate, until stopped', () => {
    const { recovery } = makeRecovery();
    recovery.start();
    recovery.start();
    window.dispatchEvent(new ErrorEvent('error', { error: new RangeError('bad index'), message: 'Uncaught RangeError: bad index' }));
    window.dispatchEvent(new ErrorEvent('error', { message: 'Script error.' }));
    const rejection = Object.assign(new Event('unhandledrejection'), { reason: { status: 500 } });
    window.dispatchEvent(rejection);
    const errorRejection = Object.assign(new Event('unhandledrejection'), { reason: new Error('fetch failed') });
    window.dispatchEvent(errorRejection);

    const rows = recovery.crashHistory.map(({ error, severity, component, action, stackTrace }) => ({
      error,
      severity,
      component,
      action,
      firstLine: stackTrace?.split('\n')[0],
    }));
    expect(rows.reverse()).toEqual([
      { error: {}, severity: 'severe', component: 'window', action: 'error', firstLine: 'RangeError: bad index' },
      { error: 'Script error.', severity: 'severe', component: 'window', action: 'error', firstLine: undefined },
      { error: '[object Object]', severity: 'moderate', component: 'window', action: 'unhandledrejection', firstLine: undefined },
      { error: {}, severity: 'moderate', component: 'window', action: 'unhandledrejection', firstLine: 'Error: fetch failed' },
    ]);

    recovery.stop();
    window.dispatchEvent(new ErrorEvent('error', { message: 'after stop' }));
    expect(recovery.crashHistory).toHaveLength(4);
  });
});
