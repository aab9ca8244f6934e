import { useCallback, useEffect, useRef, useState } from 'react';

export const REMOVAL_CONFIRM_MS = 3000;

/**
 * Two-step removal for one list: the first press marks the item, a second
 * press within 3 s removes it; the mark lapses after 3 s or when the button
 * loses focus. Only one item of the list is marked at a time.
 */
export function usePendingRemoval(remove: (id: string) => void) {
  const [pending, setPendingState] = useState<string | null>(null);
  // Mirrors the state so two presses before a render still see each other.
  const pendingRef = useRef<string | null>(null);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);

  const setPending = useCallback((id: string | null) => {
    pendingRef.current = id;
    setPendingState(id);
  }, []);

  const clearTimer = useCallback(() => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  }, []);

  useEffect(() => clearTimer, [clearTimer]);

  const press = useCallback(
    (id: string) => {
      clearTimer();
      if (pendingRef.current === id) {
        setPending(null);
        remove(id);
        return;
      }
      setPending(id);
      timer.current = setTimeout(() => {
        timer.current = null;
        if (pendingRef.current === id) setPending(null);
      }, REMOVAL_CONFIRM_MS);
    },
    [clearTimer, remove, setPending],
  );

  const blur = useCallback(
    (id: string) => {
      if (pendingRef.current !== id) return;
      clearTimer();
      setPending(null);
    },
    [clearTimer, setPending],
  );

  return { pending, press, blur };
}
