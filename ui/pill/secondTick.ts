// One shared once-a-second tick. The collapsed pill's once-a-second work (the clocks and the full-screen
// check) runs on the same wake-up of the page instead of on timers of its own: an idle overlay should wake
// the web process as rarely as it can. The timer exists only while something listens.

export const SECOND_TICK_MS = 1000;

type Listener = () => void;

const listeners = new Set<Listener>();
let timer: ReturnType<typeof setInterval> | null = null;

function fire(): void {
  // A copy, so a listener that stops listening (or starts another) does not disturb this round.
  for (const listener of [...listeners]) {
    if (!listeners.has(listener)) continue;
    try {
      listener();
    } catch (error) {
      // One failing listener must not silence the others; the error still surfaces as an uncaught one.
      setTimeout(() => {
        throw error;
      }, 0);
    }
  }
}

/** Calls `listener` once a second, from the next tick on, until the returned function is called. */
export function everySecond(listener: Listener): () => void {
  const entry: Listener = () => listener();
  listeners.add(entry);
  if (timer === null) timer = setInterval(fire, SECOND_TICK_MS);
  return () => {
    if (!listeners.delete(entry)) return;
    if (listeners.size === 0 && timer !== null) {
      clearInterval(timer);
      timer = null;
    }
  };
}
