import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  PRISM_ACTIVE_APP_KEY,
  PauseOtherSessionsRule,
  readPrismActiveApp,
  writePrismActiveApp,
} from './shellCouplings';

describe('Prism sees-active-app preference', () => {
  afterEach(() => vi.restoreAllMocks());

  it.each([
    [null, true],
    ['on', true],
    ['off', false],
    ['OFF', true],
    ['', true],
  ])('stored %j reads as %s', (stored, expected) => {
    if (stored !== null) window.localStorage.setItem(PRISM_ACTIVE_APP_KEY, stored);
    expect(readPrismActiveApp()).toBe(expected);
  });

  it('reads as on when storage cannot be read, and writes "on" or "off"', () => {
    writePrismActiveApp(false);
    expect(window.localStorage.getItem(PRISM_ACTIVE_APP_KEY)).toBe('off');
    writePrismActiveApp(true);
    expect(window.localStorage.getItem(PRISM_ACTIVE_APP_KEY)).toBe('on');
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new Error('denied');
    });
    expect(readPrismActiveApp()).toBe(true);
  });
});

describe('PauseOtherSessionsRule', () => {
  it('pauses other sessions on each new title after the first, only while on and playing', () => {
    const pause = vi.fn(() => Promise.resolve(null));
    const rule = new PauseOtherSessionsRule(pause);
    const steps: Array<[boolean, boolean, string, number]> = [
      [true, true, 'First', 0],
      [true, true, 'First', 0],
      [true, true, 'Second', 1],
      [true, false, 'Third', 1],
      [false, true, 'Fourth', 1],
      [true, true, 'Second', 1],
      [true, true, 'Fifth', 2],
    ];
    for (const [enabled, isPlaying, title, calls] of steps) {
      rule.observe({ enabled, isPlaying, title });
      expect(pause).toHaveBeenCalledTimes(calls);
    }
  });
});
