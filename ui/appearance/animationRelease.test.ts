import { describe, expect, it } from 'vitest';
import { releaseCancelledAnimations } from './animationRelease';

// A stand-in for the engine's animation: an event target with the fields the release touches.
class FakeAnimation extends EventTarget {
  playState: AnimationPlayState = 'running';
  effect: object | null = { keyframes: [] };
  timeline: object | null = { kind: 'document' };
  playedWith: Array<object | null> = [];
  play() {
    this.playedWith = [this.effect, this.timeline];
    this.playState = 'running';
  }
  pause() {}
  reverse() {}
  finish() {}
  updatePlaybackRate() {}
  announce(type: 'cancel' | 'finish') {
    this.dispatchEvent(new Event(type));
  }
}

function fakeElementPrototype() {
  const started: FakeAnimation[] = [];
  const prototype = {
    animate(this: unknown) {
      const animation = new FakeAnimation();
      started.push(animation);
      return animation as unknown as Animation;
    },
  };
  return { prototype, started };
}

describe('releaseCancelledAnimations', () => {
  it('lets go of a cancelled animation, and of nothing that still runs or draws', () => {
    const { prototype, started } = fakeElementPrototype();
    const undo = releaseCancelledAnimations(prototype);
    const element = {} as Element;
    const [cancelled, replayed, finished, running] = [0, 1, 2, 3].map(
      () => prototype.animate.call(element) as unknown as FakeAnimation,
    );
    expect(started).toEqual([cancelled, replayed, finished, running]);

    cancelled.playState = 'idle';
    cancelled.announce('cancel');
    // Cancelled, then played again before the announcement arrived.
    replayed.announce('cancel');
    // Finished and filling forwards: its last frame is still on screen.
    finished.playState = 'finished';
    finished.announce('finish');

    expect([cancelled.effect, cancelled.timeline]).toEqual([null, null]);
    for (const kept of [replayed, finished, running]) {
      expect(kept.effect).not.toBeNull();
      expect(kept.timeline).not.toBeNull();
    }

    // Played again after the release: the engine sees the same effect and timeline as before.
    cancelled.play();
    expect(cancelled.playedWith).toEqual([{ keyframes: [] }, { kind: 'document' }]);
    expect(cancelled.playState).toBe('running');
    undo();
  });

  it('wraps once however often it is installed, and undoing restores the engine’s own', () => {
    const { prototype } = fakeElementPrototype();
    const own = prototype.animate;
    const undo = releaseCancelledAnimations(prototype);
    const wrapped = prototype.animate;
    expect(wrapped).not.toBe(own);
    releaseCancelledAnimations(prototype);
    expect(prototype.animate).toBe(wrapped);
    undo();
    expect(prototype.animate).toBe(own);
    expect(releaseCancelledAnimations({})).toBeInstanceOf(Function);
  });
});
