import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { everySecond } from './secondTick';

beforeEach(() => void vi.useFakeTimers());
afterEach(() => void vi.useRealTimers());

describe('everySecond', () => {
  it('wakes every listener on one timer, which ends with the last listener', () => {
    const calls: string[] = [];
    const stopClock = everySecond(() => calls.push('clock'));
    const stopWatch = everySecond(() => calls.push('watch'));
    expect(vi.getTimerCount()).toBe(1);

    vi.advanceTimersByTime(2_000);
    expect(calls).toEqual(['clock', 'watch', 'clock', 'watch']);

    stopClock();
    stopClock();
    vi.advanceTimersByTime(1_000);
    expect(calls.slice(4)).toEqual(['watch']);
    stopWatch();
    expect(vi.getTimerCount()).toBe(0);
  });

  it('keeps ticking the others when one listener throws, and reports the error', () => {
    const calls: number[] = [];
    const stopFaulty = everySecond(() => {
      throw new Error('faulty listener');
    });
    const stopFine = everySecond(() => calls.push(Date.now()));
    vi.advanceTimersByTime(1_000);
    expect(calls).toHaveLength(1);
    expect(vi.getTimerCount()).toBe(2);
    expect(() => vi.runOnlyPendingTimers()).toThrow('faulty listener');
    expect(calls).toHaveLength(2);
    stopFaulty();
    stopFine();
  });
});
