// Animations started with `Element.animate` that have been cancelled and stay idle are let go of their
// keyframes and their timeline, so the web engine can free them.
//
// WebKit keeps every such animation alive for as long as it has a timeline, even once it is cancelled and
// nothing refers to it any more, since it "could become relevant again". Through its effect it also keeps its
// target element, and with it the element's whole detached tree. The motion library starts one of these for
// every opacity or transform change it hands to the compositor and cancels it when it ends, so every card,
// hover or panel change left its animations, and each notification card its whole tree, in the web process
// for good.

type AnimateFn = Element['animate'];

// What can set a cancelled animation going again.
const kReplays = ['play', 'pause', 'reverse', 'finish', 'updatePlaybackRate'] as const;

const kInstalled = Symbol('torvel.releaseCancelledAnimations');

interface Patchable {
  animate?: AnimateFn;
  [kInstalled]?: true;
}

/**
 * Wraps `animate` on `prototype` (`Element.prototype` by default) so that an animation whose cancellation has
 * been announced, and which has not been played again since, drops its effect and its timeline; played again
 * later, it takes them back first. Running and finished animations are left alone: a finished animation that
 * fills forwards still draws its last frame.
 * Installing twice wraps once. Returns what undoes it.
 */
export function releaseCancelledAnimations(prototype: Patchable = globalThis.Element?.prototype ?? {}): () => void {
  const original = prototype.animate;
  if (typeof original !== 'function' || prototype[kInstalled]) return () => {};

  const wrapped = function (this: Element, ...args: Parameters<AnimateFn>): Animation {
    const animation = original.apply(this, args);
    // While released, what it let go of: only the animation holds it, so it is freed with the animation once
    // nothing else refers to it. Played again, the animation takes it back first.
    let kept: Pick<Animation, 'effect' | 'timeline'> | null = null;
    const restore = () => {
      if (kept === null) return;
      animation.effect = kept.effect;
      animation.timeline = kept.timeline;
      kept = null;
    };
    let replaysWrapped = false;
    animation.addEventListener('cancel', () => {
      if (animation.playState !== 'idle' || animation.effect === null) return;
      kept = { effect: animation.effect, timeline: animation.timeline };
      animation.effect = null;
      animation.timeline = null;
      if (replaysWrapped) return;
      replaysWrapped = true;
      for (const name of kReplays) {
        const own = animation[name] as (...args: unknown[]) => unknown;
        Object.defineProperty(animation, name, {
          configurable: true,
          writable: true,
          value: (...args: unknown[]) => {
            restore();
            return own.apply(animation, args);
          },
        });
      }
    });
    return animation;
  };
  prototype.animate = wrapped as AnimateFn;
  prototype[kInstalled] = true;
  return () => {
    if (prototype.animate === wrapped) prototype.animate = original;
    delete prototype[kInstalled];
  };
}
