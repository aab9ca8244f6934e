import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { FullscreenWatch } from './fullscreenWatch';

interface Pending {
  resolve: (value: boolean | null) => void;
  reject: (error: unknown) => void;
}

describe('FullscreenWatch', () => {
  let pending: Pending[];
  let visible: boolean;
  let visibilityCallback: ((visible: boolean) => void) | null;
  const onChange = vi.fn();
  const onError = vi.fn();
  let watch: FullscreenWatch;

  const answer = async (value: boolean | null | Error): Promise<void> => {
    const next = pending.shift();
    if (!next) throw new Error('no check in flight');
    if (value instanceof Error) next.reject(value);
    else next.resolve(value);
    await vi.advanceTimersByTimeAsync(0);
  };

  beforeEach(() => {
    vi.useFakeTimers();
    pending = [];
    visible = true;
    visibilityCallback = null;
    onChange.mockReset();
    onError.mockReset();
    watch = new FullscreenWatch({
      check: () => new Promise((resolve, reject) => pending.push({ resolve, reject })),
      onChange,
      onError,
      isVisible: () => visible,
      onVisibilityChange: (cb) => {
        visibilityCallback = cb;
        return () => {
          visibilityCallback = null;
        };
      },
    });
  });
  afterEach(() => {
    watch.dispose();
    vi.useRealTimers();
  });

  it('checks at once, then every second, reporting only changes and ignoring null', async () => {
    watch.start();
    expect(pending).toHaveLength(1);
    await answer(true);
    expect(onChange.mock.calls).toEqual([[true]]);
    for (const value of [true, null, false, null, false, true]) {
      await vi.advanceTimersByTimeAsync(1000);
      await answer(value);
    }
    expect(onChange.mock.calls).toEqual([[true], [false], [true]]);
  });

  it('skips ticks while a check is still waiting', async () => {
    watch.start();
    await vi.advanceTimersByTimeAsync(3500);
    expect(pending).toHaveLength(1);
    await answer(false);
    await vi.advanceTimersByTimeAsync(500);
    expect(pending).toHaveLength(1);
  });

  it('reports a failed check and keeps the remembered value', async () => {
    watch.start();
    await answer(true);
    await vi.advanceTimersByTimeAsync(1000);
    await answer(new Error('boom'));
    expect(onError).toHaveBeenCalledWith(new Error('boom'));
    await vi.advanceTimersByTimeAsync(1000);
    await answer(true);
    expect(onChange.mock.calls).toEqual([[true]]);
  });

  it('pauses while the document is hidden and checks at once when it shows again', async () => {
    watch.start();
    await answer(false);
    visibilityCallback!(false);
    await vi.advanceTimersByTimeAsync(5000);
    expect(pending).toHaveLength(0);
    visibilityCallback!(true);
    expect(pending).toHaveLength(1);
  });

  it('does not start ticking while the document starts hidden', async () => {
    visible = false;
    watch.start();
    await vi.advanceTimersByTimeAsync(3000);
    expect(pending).toHaveLength(0);
  });

  it('discards answers that arrive after it ended', async () => {
    watch.start();
    watch.dispose();
    await answer(true);
    await vi.advanceTimersByTimeAsync(3000);
    expect(onChange).not.toHaveBeenCalled();
    expect(pending).toHaveLength(0);
    expect(visibilityCallback).toBeNull();
  });
});
