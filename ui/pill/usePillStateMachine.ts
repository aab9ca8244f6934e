import { useEffect, useState, useSyncExternalStore } from 'react';
import { PillStateMachine, type PillSnapshot } from './pillStateMachine';

/**
 * Creates one PillStateMachine for the component's life (or uses the one given, which then belongs to the
 * caller) and re-renders on every change of its snapshot.
 */
export function usePillStateMachine(given?: PillStateMachine): {
  machine: PillStateMachine;
  snapshot: PillSnapshot;
} {
  const [owned] = useState(() => (given ? null : new PillStateMachine()));
  const machine = given ?? owned!;
  useEffect(() => {
    if (!owned) return undefined;
    return () => owned.dispose();
  }, [owned]);
  const snapshot = useSyncExternalStore(machine.subscribe, machine.getSnapshot, machine.getSnapshot);
  return { machine, snapshot };
}
