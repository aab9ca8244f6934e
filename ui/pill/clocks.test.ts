import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useClocks } from './clocks';

const options = { locale: 'en-GB', use24Hour: true, showSeconds: true };

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2025, 2, 1, 9, 5, 30));
});
afterEach(() => {
  vi.useRealTimers();
});

// The collapsed pill sits idle for hours; every render of the shell costs processor time, so the clock must
// only cause one when a text it shows changes.
describe('useClocks', () => {
  it('renders the collapsed clock once a minute, at the minute change', () => {
    let renders = 0;
    const { result } = renderHook(() => {
      renders += 1;
      return useClocks(true, false, options);
    });
    expect(result.current.compact).toBe('09:05');
    const settled = renders;

    act(() => void vi.advanceTimersByTime(29_000));
    expect(renders).toBe(settled);
    expect(result.current.compact).toBe('09:05');

    act(() => void vi.advanceTimersByTime(1_000));
    expect(result.current.compact).toBe('09:06');
    expect(renders).toBe(settled + 1);

    act(() => void vi.advanceTimersByTime(59_000));
    expect(renders).toBe(settled + 1);
  });

  it('follows the seconds while expanded', () => {
    let renders = 0;
    const { result } = renderHook(() => {
      renders += 1;
      return useClocks(true, true, options);
    });
    const settled = renders;
    for (let second = 0; second < 3; second += 1) act(() => void vi.advanceTimersByTime(1_000));
    expect(result.current.expanded).toBe('09:05:33');
    expect(renders).toBe(settled + 3);
  });

  it('catches up within a second when the system clock is set back or forward', () => {
    const { result } = renderHook(() => useClocks(true, false, options));
    expect(result.current.compact).toBe('09:05');
    for (const [setTo, shows] of [
      [new Date(2025, 2, 1, 8, 0, 10), '08:00'],
      [new Date(2025, 2, 3, 17, 42, 50), '17:42'],
    ] as const) {
      vi.setSystemTime(setTo);
      act(() => void vi.advanceTimersByTime(1_000));
      expect(result.current.compact).toBe(shows);
    }
    expect(result.current.date).toBe('Mon 3 Mar');
  });
});
