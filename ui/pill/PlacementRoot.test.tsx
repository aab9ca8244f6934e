import './testing/motionEnv';
import { act, fireEvent, render } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installTestHost } from '../bridge/testHost';
import { PlacementRoot } from './PlacementRoot';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

const advance = (ms: number) => act(async () => {
  await vi.advanceTimersByTimeAsync(ms);
});

function mount() {
  const view = render(
    <PlacementRoot>
      <div>pill</div>
    </PlacementRoot>,
  );
  const slide = () => view.getByText('pill').parentElement!;
  const offset = () => {
    const match = /translateY\((-?[\d.]+)px\)/.exec(slide().style.transform);
    return match ? Number(match[1]) : 0;
  };
  return { view, offset };
}

describe('PlacementRoot', () => {
  it('places the window at start and again on every resize and focus', async () => {
    const host = installTestHost({ position_window: () => null, is_foreground_fullscreen: () => false });
    mount();
    fireEvent(window, new Event('resize'));
    fireEvent(window, new Event('focus'));
    fireEvent(window, new Event('resize'));
    await advance(0);
    expect(host.calls.filter((c) => c.cmd === 'position_window')).toHaveLength(4);
  });

  it('slides the pill 280 px up while a full-screen application is in front, and back after', async () => {
    let answer: boolean | null = false;
    installTestHost({ position_window: () => null, is_foreground_fullscreen: () => answer });
    const { offset } = mount();
    await advance(1500);
    expect(offset()).toBe(0);
    answer = true;
    await advance(1000);
    await advance(1500);
    expect(offset()).toBe(-280);
    answer = null;
    await advance(3000);
    expect(offset()).toBe(-280);
    answer = false;
    const trace: number[] = [];
    for (let elapsed = 0; elapsed < 3000; elapsed += 50) {
      await advance(50);
      trace.push(offset());
    }
    // It springs back rather than jumping: some frames lie strictly between the two places.
    expect(trace.some((y) => y < -10 && y > -270)).toBe(true);
    expect(trace.at(-1)).toBe(0);
  });

  it('logs a failed check and keeps the pill where it is', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let fail = false;
    installTestHost({
      position_window: () => null,
      is_foreground_fullscreen: () => {
        if (fail) throw 'No display';
        return true;
      },
    });
    const { offset } = mount();
    await advance(2000);
    fail = true;
    await advance(1000);
    expect(warn).toHaveBeenCalledWith('[PlacementRoot] Fullscreen check failed:', 'No display');
    expect(offset()).toBe(-280);
    warn.mockRestore();
    error.mockRestore();
  });

  it('does not watch without a host', async () => {
    const { offset } = mount();
    await advance(3000);
    expect(offset()).toBe(0);
  });
});
