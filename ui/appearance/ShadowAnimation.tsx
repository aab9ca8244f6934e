import { useLayoutEffect, useRef, type ReactNode } from 'react';

// An endless style-sheet animation announces every turn it starts (and its start and end) with an event
// on the element it runs on. React listens at its root for every event type, so in the page's own tree
// each turn of a pulse or a bounce wakes the page's script and leaves an event object for the collector,
// for as long as the animation runs: all day for the media bars, hours for a timer alert left alone.
// Those events do not leave a shadow root, so an animation that runs on an element inside one costs the
// page nothing between its turns.
//
// `ShadowAnimation` is the one way this UI draws such an animation: a box in the page's tree (its classes
// place and size it, and the shadow's sheet can read them with `:host(.class)`) with a shadow root of its
// own that holds the sheet and the animated parts. The page's style sheets do not reach into a shadow
// root, the reduced-motion rule of the document among them, so each sheet says for itself what its
// animation does under reduced motion. Sheets are `*.shadow.css` files imported as text (`?raw`).

export interface ShadowAnimationProps {
  /** The box's classes in the page's tree. */
  className: string;
  /** The shadow root's style sheet: the parts' look and their keyframes. */
  sheet: string;
  /** The class of each element inside the shadow root, in order. */
  parts: readonly string[];
  /** The part that shows the box's own children (through a slot): the text a pulse fades, say. */
  childrenIn?: string;
  children?: ReactNode;
  'aria-hidden'?: boolean | 'true';
}

export function ShadowAnimation({ className, sheet, parts, childrenIn, children, 'aria-hidden': ariaHidden }: ShadowAnimationProps) {
  const host = useRef<HTMLSpanElement>(null);
  useLayoutEffect(() => {
    const element = host.current;
    if (!element || element.shadowRoot) return;
    const root = element.attachShadow({ mode: 'open' });
    const style = document.createElement('style');
    style.textContent = sheet;
    root.append(style);
    for (const part of parts) {
      const span = document.createElement('span');
      span.className = part;
      if (part === childrenIn) span.append(document.createElement('slot'));
      root.append(span);
    }
    // The parts are fixed for the box's life: a box with other parts is another box (give it another key).
  }, []);
  return (
    <span ref={host} className={className} aria-hidden={ariaHidden}>
      {children}
    </span>
  );
}
