import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PillGestures } from './pillGestures';

describe('PillGestures', () => {
  let reduced = false;
  const onLongPress = vi.fn();
  const onSwipeLeft = vi.fn();
  const onSwipeRight = vi.fn();
  let gestures: PillGestures;

  beforeEach(() => {
    vi.useFakeTimers();
    reduced = false;
    onLongPress.mockReset();
    onSwipeLeft.mockReset();
    onSwipeRight.mockReset();
    gestures = new PillGestures({ isReducedMotion: () => reduced, onLongPress, onSwipeLeft, onSwipeRight });
  });
  afterEach(() => {
    gestures.dispose();
    vi.useRealTimers();
  });

  it.each([
    ['held 520 ms', [], 520, true],
    ['released at 519 ms', [], 519, false],
    ['moved 12 px, still a press', [[12, -12]], 520, true],
    ['moved 13 px sideways, a drag', [[13, 0]], 520, false],
    ['moved 13 px down, a drag', [[0, 13]], 520, false],
  ] as Array<[string, Array<[number, number]>, number, boolean]>)('long press: %s', (_name, moves, holdMs, fires) => {
    gestures.pointerDown(100, 20);
    for (const [dx, dy] of moves) gestures.pointerMove(100 + dx, 20 + dy);
    vi.advanceTimersByTime(holdMs);
    gestures.pointerUp(100, 20);
    vi.advanceTimersByTime(1000);
    expect(onLongPress).toHaveBeenCalledTimes(fires ? 1 : 0);
  });

  it('does nothing on a long press with reduced motion', () => {
    reduced = true;
    gestures.pointerDown(0, 0);
    vi.advanceTimersByTime(600);
    expect(onLongPress).not.toHaveBeenCalled();
  });

  it.each([
    ['47 px right', 47, 0, null],
    ['48 px right', 48, 10, 'right'],
    ['48 px left', -48, 10, 'left'],
    ['60 px right with more vertical movement', 60, 61, null],
    ['60 px left with equal vertical movement', -60, 60, null],
  ] as Array<[string, number, number, 'left' | 'right' | null]>)('swipe: %s', (_name, dx, dy, expected) => {
    gestures.pointerDown(100, 20);
    gestures.pointerUp(100 + dx, 20 + dy);
    expect(onSwipeLeft).toHaveBeenCalledTimes(expected === 'left' ? 1 : 0);
    expect(onSwipeRight).toHaveBeenCalledTimes(expected === 'right' ? 1 : 0);
  });

  it('ignores a pointer up without a press and forgets the press after release', () => {
    gestures.pointerUp(300, 0);
    gestures.pointerDown(0, 0);
    gestures.pointerUp(100, 0);
    gestures.pointerUp(200, 0);
    expect(onSwipeRight).toHaveBeenCalledTimes(1);
  });
});
