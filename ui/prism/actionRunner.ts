import { useEffect, useRef } from 'react';
import type { PrismAction, PrismProposedAction } from './prismTypes';
import { cutText } from './prismText';

// Carries out what the assistant proposes, through the same operations the
// user has: the timer, volume, brightness and media models. The host never
// runs an action itself.

export interface PrismActionHandlers {
  startTimer: (choice: { label: string; minutes: number }) => unknown;
  pauseTimer: () => unknown;
  resumeTimer: () => unknown;
  stopTimer: () => unknown;
  setVolume: (level: number) => unknown;
  toggleMute: () => unknown;
  setBrightness: (level: number) => unknown;
  mediaPlayPause: () => unknown;
  mediaNext: () => unknown;
  mediaPrevious: () => unknown;
}

export interface PrismActionRunner {
  /** Runs one action; rejects when it is invalid, unknown or its operation fails. */
  run: (action: PrismAction) => Promise<void>;
}

const MAX_TIMER_MINUTES = 720;
const TIMER_LABEL_LIMIT = 40;

const isFiniteNumber = (value: unknown): value is number => typeof value === 'number' && Number.isFinite(value);
const clamp = (value: number, low: number, high: number) => Math.min(high, Math.max(low, value));

function level(args: Record<string, unknown>, type: string): number {
  const value = args.level;
  if (!isFiniteNumber(value)) throw new Error(`${type} needs a numeric level`);
  return clamp(Math.round(value), 0, 100);
}

export function createPrismActionRunner(handlers: PrismActionHandlers): PrismActionRunner {
  async function run(action: PrismAction): Promise<void> {
    const args: Record<string, unknown> =
      action.args && typeof action.args === 'object' && !Array.isArray(action.args) ? action.args : {};
    switch (action.type) {
      case 'start_timer': {
        const requested = args.minutes;
        if (!isFiniteNumber(requested) || requested <= 0) throw new Error('start_timer needs minutes above 0');
        const minutes = clamp(Math.round(requested), 1, MAX_TIMER_MINUTES);
        const label =
          typeof args.label === 'string' && args.label.trim() !== ''
            ? cutText(args.label.trim(), TIMER_LABEL_LIMIT)
            : `Prism ${minutes}m`;
        await handlers.startTimer({ label, minutes });
        return;
      }
      case 'pause_timer':
        await handlers.pauseTimer();
        return;
      case 'resume_timer':
        await handlers.resumeTimer();
        return;
      case 'stop_timer':
        await handlers.stopTimer();
        return;
      case 'set_volume':
        await handlers.setVolume(level(args, action.type));
        return;
      case 'toggle_mute':
        await handlers.toggleMute();
        return;
      case 'set_brightness':
        await handlers.setBrightness(level(args, action.type));
        return;
      case 'media_play_pause':
        await handlers.mediaPlayPause();
        return;
      case 'media_next':
        await handlers.mediaNext();
        return;
      case 'media_previous':
        await handlers.mediaPrevious();
        return;
      default:
        throw new Error(`Unsupported Prism action: ${action.type}`);
    }
  }
  return { run };
}

/**
 * In actions mode, takes every proposed action, empties the list and starts
 * each one at once, in order, without waiting for the one before. Failures are
 * silent. Answers whether anything was started.
 */
export function runProposedActions(
  actionMode: boolean,
  actions: readonly PrismProposedAction[],
  setActions: (actions: PrismProposedAction[]) => void,
  runner: PrismActionRunner,
): boolean {
  if (!actionMode || actions.length === 0) return false;
  const taken = [...actions];
  setActions([]);
  for (const action of taken) {
    runner.run(action).catch(() => undefined);
  }
  return true;
}

/** The shell's automatic running, as an effect over the model's state. */
export function usePrismAutoRun(
  prism: { actionMode: boolean; actions: readonly PrismProposedAction[]; setActions: (a: PrismProposedAction[]) => void },
  runner: PrismActionRunner,
): void {
  const runnerRef = useRef(runner);
  runnerRef.current = runner;
  const { actionMode, actions, setActions } = prism;
  useEffect(() => {
    runProposedActions(actionMode, actions, setActions, runnerRef.current);
  }, [actionMode, actions, setActions]);
}
