import { createElement, lazy, type ComponentType } from 'react';

export interface DeferredView<P> {
  /** Renders the component once its code is here; suspends the nearest Suspense boundary until then. */
  View: ComponentType<P>;
  /** Fetches the code now; resolves once the component can render without suspending. */
  preload: () => Promise<void>;
}

/**
 * A component whose code arrives later than the first paint. Unlike React.lazy, once the code has been
 * preloaded the component renders in the same commit as its parent, with no fallback frame, so an opening
 * panel lays out at once. A fetch that fails during a draw reaches the error boundary; a failed preload is
 * tried again by the next preload or the first draw.
 */
export function deferredView<P extends object>(load: () => Promise<ComponentType<P>>): DeferredView<P> {
  let loaded: ComponentType<P> | null = null;
  let pending: Promise<ComponentType<P>> | null = null;
  const start = () => {
    pending ??= load().then(
      (component) => (loaded = component),
      (error: unknown) => {
        pending = null;
        throw error;
      },
    );
    return pending;
  };
  // Only a draw that comes before the code goes through React's lazy loading and its fallback.
  let waiting: ComponentType<P> | null = null;
  const waitForCode = () => (waiting ??= lazy(() => start().then((component) => ({ default: component }))));
  function View(props: P) {
    return createElement(loaded ?? waitForCode(), props);
  }
  return { View, preload: () => start().then(() => undefined) };
}
