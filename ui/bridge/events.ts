import { useEffect, useRef } from 'react';
import type { WorkflowActionEvent } from './hostTypes';
import { addLocalListener, currentTransport } from './transport';

export interface HostEvent<T> {
  payload: T;
}

/**
 * Subscribes to a host event. Answers, once the subscription is in place, the
 * function that ends it. Without a host the subscription never delivers.
 */
export async function listenHostEvent<T>(name: string, handler: (event: HostEvent<T>) => void): Promise<() => void> {
  const deliver = (payload: unknown) => handler({ payload: payload as T });
  const transport = currentTransport();
  if (!transport) return addLocalListener(name, () => undefined);
  return transport.listen(name, deliver);
}

export interface HostEventSubscription<T> {
  /** Replaces the handler; later events go to the new one. */
  setHandler(handler: (payload: T) => void): void;
  dispose(): void;
}

/**
 * A subscription owned by a model or view for its whole life: each payload
 * goes to the latest handler; disposing before the subscription is in place
 * ends it as soon as it completes; a failure to subscribe is ignored.
 */
export function subscribeHostEvent<T>(name: string, handler: (payload: T) => void): HostEventSubscription<T> {
  let current = handler;
  let disposed = false;
  let unlisten: (() => void) | null = null;
  listenHostEvent<T>(name, (event) => {
    if (!disposed) current(event.payload);
  }).then(
    (end) => {
      if (disposed) end();
      else unlisten = end;
    },
    () => undefined,
  );
  return {
    setHandler(next) {
      current = next;
    },
    dispose() {
      if (disposed) return;
      disposed = true;
      unlisten?.();
      unlisten = null;
    },
  };
}

/** The shell's subscription to "workflow-action". */
export function subscribeWorkflowActions(
  handler: (event: WorkflowActionEvent) => void,
): HostEventSubscription<WorkflowActionEvent> {
  return subscribeHostEvent<WorkflowActionEvent>('workflow-action', handler);
}

/** Hook form: subscribed while the component is mounted, always calling the latest handler. */
export function useHostEvent<T>(name: string, handler: (payload: T) => void): void {
  const latest = useRef(handler);
  latest.current = handler;
  useEffect(() => {
    const subscription = subscribeHostEvent<T>(name, (payload) => latest.current(payload));
    return () => subscription.dispose();
  }, [name]);
}
