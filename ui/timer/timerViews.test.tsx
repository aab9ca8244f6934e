import { act, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { motionValue } from 'motion/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PillEdgeProgress, edgeOutline } from './PillEdgeProgress';
import { TimerCompactDisplay } from './TimerCompactDisplay';
import { TimerTab, type TimerTabProps } from './TimerTab';
import { RING_CIRCUMFERENCE } from './TimerRing';
import {
  INITIAL_TIMER_STATE,
  TIMER_CATEGORIES,
  TIMER_PRESETS,
  defaultStats,
  formatTime,
  type TimerState,
} from './timerModel';
import { useFocusTimer } from './useFocusTimer';

const running: TimerState = {
  isActive: true,
  isPaused: false,
  label: 'Deep Work',
  totalSeconds: 3000,
  remainingSeconds: 1500,
  isComplete: false,
};

function renderTab(overrides: Partial<TimerTabProps> = {}) {
  const handlers = {
    onStart: vi.fn(),
    onPause: vi.fn(),
    onResume: vi.fn(),
    onStop: vi.fn(),
    onDismiss: vi.fn(),
    onSelectCategory: vi.fn(),
  };
  render(
    <TimerTab
      timer={INITIAL_TIMER_STATE}
      stats={defaultStats()}
      categories={TIMER_CATEGORIES}
      selectedCategory="focus"
      presets={TIMER_PRESETS}
      formatTime={formatTime}
      progress={0}
      {...handlers}
      {...overrides}
    />,
  );
  return handlers;
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('timer tab, idle', () => {
  it('starts presets and selects categories by their accessible names', () => {
    const handlers = renderTab();
    const presets = screen.getByRole('group', { name: 'Timer presets' });
    fireEvent.click(within(presets).getByRole('button', { name: 'Start Deep Work timer for 50 minutes' }));
    expect(handlers.onStart).toHaveBeenCalledWith(TIMER_PRESETS[1]);

    const focus = screen.getByRole('button', { name: 'Select Focus category' });
    expect(focus).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByRole('button', { name: 'Select Work category' })).toHaveAttribute('aria-pressed', 'false');
    fireEvent.click(screen.getByRole('button', { name: 'Select Study category' }));
    expect(handlers.onSelectCategory).toHaveBeenCalledWith('study');
    expect(screen.getByRole('heading', { name: 'Start Timer' })).toBeInTheDocument();
  });

  it.each(['Enter', ' '])('activates a button with the %j key and consumes it', (key) => {
    const handlers = renderTab();
    const outer = vi.fn();
    document.addEventListener('keydown', outer);
    const button = screen.getByRole('button', { name: 'Start Quick Focus timer for 15 minutes' });
    const event = fireEvent.keyDown(button, { key });
    document.removeEventListener('keydown', outer);
    expect(handlers.onStart).toHaveBeenCalledWith(TIMER_PRESETS[2]);
    expect(event).toBe(false);
    expect(outer).not.toHaveBeenCalled();
  });

  it('names presets in Turkish with the translated label', () => {
    const t = (text: string) => ({ 'Deep Work': 'Derin Çalışma' })[text] ?? text;
    renderTab({ language: 'tr', t });
    expect(screen.getByRole('button', { name: '50 dakikalık Derin Çalışma zamanlayıcısını başlat' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: '25 dakikalık Pomodoro zamanlayıcısını başlat' })).toBeInTheDocument();
  });

  it('shows the category line only when the selected category has a completion', () => {
    const stats = {
      sessionsCompleted: 3,
      totalFocusSeconds: 2 * 3600 + 5 * 60 + 59,
      lastCompletedAt: 1,
      byCategory: { work: { sessions: 2, focusSeconds: 75 * 60 } },
    };
    renderTab({ stats, selectedCategory: 'focus' });
    expect(screen.getByText(/Completed:/)).toHaveTextContent('Completed: 3 sessions');
    expect(screen.getByText(/Focus time:/)).toHaveTextContent('Focus time: 2h 5m');
    expect(screen.queryByText(/Category:/)).toBeNull();

    renderTab({ stats, selectedCategory: 'work', language: 'tr' });
    expect(screen.getByText(/Category:/)).toHaveTextContent('Category: 2 sessions, 75 dk');
    expect(screen.getAllByText(/Focus time:/)[1]).toHaveTextContent('Focus time: 2 sa 5 dk');
  });
});

describe('timer tab, running and alert', () => {
  function ringProgressCircle() {
    return screen.getByRole('progressbar', { name: 'Deep Work' }).querySelectorAll('circle')[1]!;
  }

  it('draws half a green ring at progress 0.5 and offers pause and stop', () => {
    const handlers = renderTab({ timer: running, progress: 0.5 });
    const circle = ringProgressCircle();
    expect(Number(circle.getAttribute('stroke-dasharray'))).toBeCloseTo(64 * Math.PI, 6);
    expect(Number(circle.getAttribute('stroke-dashoffset'))).toBeCloseTo(32 * Math.PI, 6);
    expect(circle).toHaveAttribute('stroke', '#22c55e');
    expect(screen.getByText('25:00')).toBeInTheDocument();

    const controls = screen.getByRole('group', { name: 'Timer controls' });
    fireEvent.click(within(controls).getByRole('button', { name: 'Pause timer' }));
    fireEvent.click(within(controls).getByRole('button', { name: 'Stop timer' }));
    expect(handlers.onPause).toHaveBeenCalled();
    expect(handlers.onStop).toHaveBeenCalled();
    expect(screen.queryByRole('button', { name: 'Resume timer' })).toBeNull();
  });

  it('shows "Resume" and an amber ring while paused', () => {
    const handlers = renderTab({ timer: { ...running, isPaused: true }, progress: 0.5 });
    expect(ringProgressCircle()).toHaveAttribute('stroke', '#f59e0b');
    const resume = screen.getByRole('button', { name: 'Resume timer' });
    expect(resume).toHaveTextContent('Resume');
    fireEvent.click(resume);
    expect(handlers.onResume).toHaveBeenCalled();
    expect(screen.queryByRole('button', { name: 'Pause timer' })).toBeNull();
  });

  it('shows 720 minutes as 720:00 in the ring', () => {
    renderTab({ timer: { ...running, totalSeconds: 43200, remainingSeconds: 43200 }, progress: 1 });
    expect(screen.getByText('720:00')).toBeInTheDocument();
    expect(Number(ringProgressCircle().getAttribute('stroke-dashoffset'))).toBe(0);
  });

  it('turns a finished countdown into the alert, dismissed by its button', () => {
    const handlers = renderTab({ timer: { ...INITIAL_TIMER_STATE, label: 'Deep Work', totalSeconds: 60, isComplete: true } });
    expect(screen.getByText("Time's up!")).toBeInTheDocument();
    expect(screen.getByText('Deep Work')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss timer alert' }));
    expect(handlers.onDismiss).toHaveBeenCalled();
    expect(RING_CIRCUMFERENCE).toBeCloseTo(64 * Math.PI, 9);
  });
});

describe('collapsed pill views', () => {
  it.each([
    ['running', { isActive: true, isComplete: false, remainingSeconds: 599 }, '09:59'],
    ['paused (frozen, still green)', { isActive: true, isComplete: false, remainingSeconds: 10 }, '00:10'],
    ['complete', { isActive: false, isComplete: true, remainingSeconds: 0 }, 'Done!'],
  ])('shows the %s timer as %s', (_name, timer, text) => {
    render(<TimerCompactDisplay timer={timer} reducedMotion={false} />);
    expect(screen.getByText(text)).toBeInTheDocument();
  });

  it('computes the outline length of a 160 × 40 pill', () => {
    const outline = edgeOutline(160, 40);
    expect(outline.radius).toBe(19);
    expect(outline.length).toBeCloseTo(2 * (160 - 38) + 2 * Math.PI * 19, 9);
    expect(outline.path.startsWith('M 20 1 H 140 ')).toBe(true);
    expect(edgeOutline(2, 1)).toMatchObject({ radius: 0, length: 4 });
  });

  it('dashes the progress stroke by the outline length and follows progress directly', async () => {
    // The drawing is updated on animation frames, which run on the real clock.
    vi.useRealTimers();
    const width = motionValue(160);
    const height = motionValue(40);
    const { container, rerender } = render(<PillEdgeProgress progress={0.5} width={width} height={height} />);
    const bar = () => container.querySelector('.pill-edge-progress__bar') as SVGPathElement;
    const length = edgeOutline(160, 40).length;
    expect(Number(bar().getAttribute('stroke-dasharray'))).toBeCloseTo(length, 3);
    expect(Number(bar().getAttribute('stroke-dashoffset'))).toBeCloseTo(length / 2, 3);

    rerender(<PillEdgeProgress progress={0} width={width} height={height} />);
    act(() => width.set(200));
    const wider = edgeOutline(200, 40).length;
    await waitFor(() => expect(Number(bar().getAttribute('stroke-dasharray'))).toBeCloseTo(wider, 3));
    expect(Number(bar().getAttribute('stroke-dashoffset'))).toBeCloseTo(wider, 3);
  });
});

describe('useFocusTimer', () => {
  function Harness(props: { announce: (message: string, priority: string) => void }) {
    const timer = useFocusTimer({ announce: props.announce });
    return (
      <>
        <TimerTab
          timer={timer.timer}
          stats={timer.stats}
          categories={timer.model.categories}
          selectedCategory={timer.selectedCategory}
          presets={timer.model.presets}
          formatTime={timer.model.formatTime}
          progress={timer.progress}
          onStart={timer.model.startTimer}
          onPause={timer.model.pauseTimer}
          onResume={timer.model.resumeTimer}
          onStop={timer.model.stopTimer}
          onDismiss={timer.model.dismissAlert}
          onSelectCategory={timer.model.setSelectedCategory}
        />
        <TimerCompactDisplay timer={timer.timer} reducedMotion />
      </>
    );
  }

  it('runs Quick Focus to its end, announcing each change, and records the statistics', () => {
    const announce = vi.fn();
    render(<Harness announce={announce} />);
    fireEvent.click(screen.getByRole('button', { name: 'Start Quick Focus timer for 15 minutes' }));
    expect(screen.getAllByText('15:00')).toHaveLength(2);
    act(() => vi.advanceTimersByTime(61_000));
    expect(screen.getAllByText('13:59')).toHaveLength(2);
    fireEvent.click(screen.getByRole('button', { name: 'Pause timer' }));
    fireEvent.click(screen.getByRole('button', { name: 'Resume timer' }));
    act(() => vi.advanceTimersByTime(14 * 60_000));
    expect(screen.getByText('Done!')).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss timer alert' }));
    expect(screen.getByText(/Completed:/)).toHaveTextContent('Completed: 1 sessions');
    expect(screen.getByText(/Focus time:/)).toHaveTextContent('Focus time: 0h 15m');
    expect(screen.getByText(/Category:/)).toHaveTextContent('Category: 1 sessions, 15m');
    expect(announce.mock.calls).toEqual([
      ['Timer started: Quick Focus', 'polite'],
      ['Timer paused', 'polite'],
      ['Timer resumed', 'polite'],
      ['Timer completed: Quick Focus', 'assertive'],
    ]);
  });
});
