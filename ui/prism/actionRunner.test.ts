import { createPrismActionRunner, runProposedActions, type PrismActionHandlers } from './actionRunner';
import type { PrismAction, PrismProposedAction } from './prismTypes';

function recordingHandlers() {
  const calls: Array<[string, unknown?]> = [];
  const record =
    (name: string) =>
    (value?: unknown): void => {
      calls.push(value === undefined ? [name] : [name, value]);
    };
  const handlers: PrismActionHandlers = {
    startTimer: record('startTimer'),
    pauseTimer: record('pauseTimer'),
    resumeTimer: record('resumeTimer'),
    stopTimer: record('stopTimer'),
    setVolume: record('setVolume'),
    toggleMute: record('toggleMute'),
    setBrightness: record('setBrightness'),
    mediaPlayPause: record('mediaPlayPause'),
    mediaNext: record('mediaNext'),
    mediaPrevious: record('mediaPrevious'),
  };
  return { calls, handlers };
}

const action = (type: string, args: Record<string, unknown> | null = null): PrismAction => ({
  id: null,
  type,
  label: null,
  description: null,
  args,
});

describe('the Prism action runner', () => {
  it.each<[string, PrismAction, Array<[string, unknown?]>]>([
    ['a timer labelled by its length', action('start_timer', { minutes: 25, confidence: 0.9 }), [['startTimer', { label: 'Prism 25m', minutes: 25 }]]],
    ['a timer of at most 720 minutes', action('start_timer', { minutes: 1000 }), [['startTimer', { label: 'Prism 720m', minutes: 720 }]]],
    ['a short timer of at least a minute', action('start_timer', { minutes: 0.2 }), [['startTimer', { label: 'Prism 1m', minutes: 1 }]]],
    [
      'a timer with its own label',
      action('start_timer', { minutes: 10.4, label: `  ${'Write the quarterly report draft now please'}  ` }),
      [['startTimer', { label: 'Write the quarterly report draft now ple', minutes: 10 }]],
    ],
    ['a blank label falls back', action('start_timer', { minutes: 5, label: '   ' }), [['startTimer', { label: 'Prism 5m', minutes: 5 }]]],
    ['the volume, rounded', action('set_volume', { level: 55.5 }), [['setVolume', 56]]],
    ['the volume, clamped', action('set_volume', { level: 150 }), [['setVolume', 100]]],
    ['the brightness, clamped', action('set_brightness', { level: -4 }), [['setBrightness', 0]]],
    ['pause', action('pause_timer'), [['pauseTimer']]],
    ['resume', action('resume_timer'), [['resumeTimer']]],
    ['stop', action('stop_timer'), [['stopTimer']]],
    ['mute', action('toggle_mute'), [['toggleMute']]],
    ['play or pause', action('media_play_pause'), [['mediaPlayPause']]],
    ['next', action('media_next'), [['mediaNext']]],
    ['previous', action('media_previous'), [['mediaPrevious']]],
  ])('runs %s', async (_, given, expected) => {
    const { calls, handlers } = recordingHandlers();
    await createPrismActionRunner(handlers).run(given);
    expect(calls).toEqual(expected);
  });

  it.each<[string, PrismAction]>([
    ['a timer of 0 minutes', action('start_timer', { minutes: 0 })],
    ['a timer without minutes', action('start_timer', { label: 'x' })],
    ['a timer with minutes as text', action('start_timer', { minutes: '25' })],
    ['a volume without a level', action('set_volume')],
    ['a brightness that is not a number', action('set_brightness', { level: Number.NaN })],
    ['an unknown action', action('add_task', { title: 'x' })],
  ])('refuses %s and changes nothing', async (_, given) => {
    const { calls, handlers } = recordingHandlers();
    await expect(createPrismActionRunner(handlers).run(given)).rejects.toThrow();
    expect(calls).toEqual([]);
  });
});

describe('automatic running', () => {
  const proposed = (type: string, args: Record<string, unknown> | null = null): PrismProposedAction => ({
    ...action(type, args),
    confidence: 0.9,
  });

  it('takes every action in actions mode and starts each without waiting for the one before', () => {
    const started: string[] = [];
    const runner = {
      run: (a: PrismAction) => {
        started.push(a.type);
        return a.type === 'pause_timer' ? Promise.reject(new Error('ignored')) : new Promise<void>(() => undefined);
      },
    };
    const setActions = vi.fn();
    const list = [proposed('media_next'), proposed('pause_timer'), proposed('toggle_mute')];
    expect(runProposedActions(true, list, setActions, runner)).toBe(true);
    expect(setActions).toHaveBeenCalledWith([]);
    expect(started).toEqual(['media_next', 'pause_timer', 'toggle_mute']);
  });

  it('runs nothing with actions mode off or nothing proposed', () => {
    const runner = { run: vi.fn(() => Promise.resolve()) };
    const setActions = vi.fn();
    expect(runProposedActions(false, [proposed('media_next')], setActions, runner)).toBe(false);
    expect(runProposedActions(true, [], setActions, runner)).toBe(false);
    expect(runner.run).not.toHaveBeenCalled();
    expect(setActions).not.toHaveBeenCalled();
  });
});
