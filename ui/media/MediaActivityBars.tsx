import { useLayoutEffect, useRef } from 'react';
import './MediaActivityBars.css';

// Each bar is drawn at its tallest (12 px) and scaled down from its foot: 4 px at rest, and while playing
// 4, 12, 6, 10, 4 px over 0.8 s, each step easing in and out, bar i starting i × 0.15 s later. Only the
// transform changes, so the bounce needs no layout and no repaint of the bar itself. Under reduced motion
// the bars stand still at rest.
const kBarsStyle = `
.bar {
  display: block;
  width: 2px;
  height: 12px;
  border-radius: 9999px;
  background: rgb(96, 165, 250);
  transform-origin: 50% 100%;
  transform: scaleY(0.3333);
}
:host(.media-bars--playing) .bar {
  animation: media-bars-bounce 0.8s ease-in-out infinite both;
}
:host(.media-bars--playing) .bar:nth-of-type(2) {
  animation-delay: 0.15s;
}
:host(.media-bars--playing) .bar:nth-of-type(3) {
  animation-delay: 0.3s;
}
@media (prefers-reduced-motion: reduce) {
  :host(.media-bars--playing) .bar {
    animation: none;
  }
}
@keyframes media-bars-bounce {
  0%,
  100% {
    transform: scaleY(0.3333);
  }
  25% {
    transform: scaleY(1);
  }
  50% {
    transform: scaleY(0.5);
  }
  75% {
    transform: scaleY(0.8333);
  }
}
`;
const kBarCount = 3;

/**
 * Three small bars that bounce while media plays. The bounce is a style-sheet animation of each bar's
 * vertical scale, so the compositor runs it without script or layout for as long as anything plays. When
 * nothing plays they stand still at their lowest, so the collapsed pill repaints nothing.
 *
 * The bars live in a shadow root of their own. An endless style-sheet animation announces every turn it
 * starts, and React listens at its root for such events: in the page's own tree each bar's turns (about
 * four a second for the three) would wake the page's script and leave an event object behind for the
 * collector, all day long. Those events do not leave a shadow root, so nothing of the page hears them.
 */
export function MediaActivityBars(props: { isPlaying: boolean }) {
  const host = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => {
    const element = host.current;
    if (!element || element.shadowRoot) return;
    const root = element.attachShadow({ mode: 'open' });
    const style = document.createElement('style');
    style.textContent = kBarsStyle;
    root.append(style);
    for (let index = 0; index < kBarCount; index += 1) {
      const bar = document.createElement('span');
      bar.className = 'bar';
      root.append(bar);
    }
  }, []);
  return (
    <span ref={host} className={props.isPlaying ? 'media-bars media-bars--playing' : 'media-bars'} aria-hidden="true" />
  );
}
