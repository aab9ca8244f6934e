import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { AdaptivePollingScheduler, FeatureHealthTracker, VisibilityPollLoop } from './index';

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function setVisibility(state: 'visible' | 'hidden') {
  vi.spyOn(document, 'visibilityState', 'get').mockReturnValue(state);
  document.dispatchEvent(new Event('visibilitychange'));
}

describe('adaptive polling scheduler', () => {
  it.each([
    [0, 'idle', 15000],
    [3, 'low', 10000],
    [6, 'medium', 5000],
    [11, 'high', 1000],
  ] as const)('%i calls within 5 s give %s (%i ms)', (calls, level, interval) => {
    const scheduler = new AdaptivePollingScheduler();
    for (let i = 0; i < calls; i += 1) {
      scheduler.triggerActivity();
      vi.advanceTimersByTime(100);
    }
    expect(scheduler.activityLevel).toBe(level);
    expect(scheduler.getCurrentInterval()).toBe(interval);
    scheduler.dispose();
  });

  it('drops to idle after 30 s and to deep sleep after 300 s, notifying each change', () => {
    const changes: string[] = [];
    const scheduler = new AdaptivePollingScheduler({}, () =>
      changes.push(`${scheduler.activityLevel}${scheduler.isDeepSleep ? '+sleep' : ''}`),
    );
    for (let i = 0; i < 11; i += 1) scheduler.triggerActivity();
    vi.advanceTimersByTime(29999);
    expect(scheduler.activityLevel).toBe('high');
    vi.advanceTimersByTime(1);
    expect([scheduler.activityLevel, scheduler.activityCount]).toEqual(['idle', 0]);
    vi.advanceTimersByTime(270000);
    expect(scheduler.isDeepSleep).toBe(true);
    expect(scheduler.getCurrentInterval()).toBe(60000);
    expect(changes).toEqual(['low', 'medium', 'high', 'idle', 'idle+sleep']);
  });

  it('wakes from deep sleep on activity or when the document shows again', () => {
    const scheduler = new AdaptivePollingScheduler();
    scheduler.triggerActivity();
    vi.advanceTimersByTime(300000);
    expect(scheduler.isDeepSleep).toBe(true);
    scheduler.triggerActivity();
    expect(scheduler.isDeepSleep).toBe(false);

    vi.advanceTimersByTime(300000);
    scheduler.resetIdleTimer();
    expect([scheduler.isDeepSleep, scheduler.activityLevel, scheduler.getCurrentInterval()]).toEqual([
      false,
      'medium',
      5000,
    ]);
    // No idle timer runs again until the next activity.
    vi.advanceTimersByTime(400000);
    expect(scheduler.activityLevel).toBe('medium');
  });

  it('lets one unit of activity fade every 5 s without recomputing the level', () => {
    const scheduler = new AdaptivePollingScheduler();
    for (let i = 0; i < 3; i += 1) scheduler.triggerActivity();
    vi.advanceTimersByTime(5000);
    expect([scheduler.activityCount, scheduler.activityLevel]).toEqual([2, 'low']);
    scheduler.triggerActivity();
    expect(scheduler.activityLevel).toBe('low');
    scheduler.dispose();
  });
});

describe('visibility-aware poll loop', () => {
  it('polls at once, then at the interval, stops while hidden and resumes at once when shown', () => {
    setVisibility('visible');
    const poll = vi.fn();
    const scheduler = new AdaptivePollingScheduler();
    const loop = new VisibilityPollLoop({ poll, scheduler });
    loop.start();
    expect(poll).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(15000);
    expect(poll).toHaveBeenCalledTimes(2);

    setVisibility('hidden');
    vi.advanceTimersByTime(60000);
    expect(poll).toHaveBeenCalledTimes(2);

    setVisibility('visible');
    expect(poll).toHaveBeenCalledTimes(3);
    expect(scheduler.activityLevel).toBe('medium');
    vi.advanceTimersByTime(5000);
    expect(poll).toHaveBeenCalledTimes(4);

    loop.dispose();
    vi.advanceTimersByTime(60000);
    setVisibility('visible');
    expect(poll).toHaveBeenCalledTimes(4);
    scheduler.dispose();
  });

  it('re-arms on a scheduler change and skips a poll while the previous one runs', async () => {
    setVisibility('visible');
    let finish: () => void = () => undefined;
    const poll = vi.fn(() => new Promise<void>((resolve) => (finish = resolve)));
    const scheduler = new AdaptivePollingScheduler();
    const loop = new VisibilityPollLoop({ poll, scheduler });
    loop.start();
    for (let i = 0; i < 11; i += 1) scheduler.triggerActivity();
    vi.advanceTimersByTime(3000);
    expect(poll).toHaveBeenCalledTimes(1);
    finish();
    await vi.advanceTimersByTimeAsync(1000);
    expect(poll).toHaveBeenCalledTimes(2);
    loop.dispose();
    scheduler.dispose();
  });

  it('runs no repeating timer in deep sleep when the owner asks so', () => {
    setVisibility('visible');
    const poll = vi.fn();
    const scheduler = new AdaptivePollingScheduler();
    const loop = new VisibilityPollLoop({ poll, scheduler, pollInDeepSleep: false, pollOnSchedulerChange: true });
    loop.start();
    scheduler.triggerActivity();
    vi.advanceTimersByTime(300000);
    const beforeSleep = poll.mock.calls.length;
    vi.advanceTimersByTime(600000);
    expect(poll.mock.calls.length).toBe(beforeSleep);
    scheduler.triggerActivity();
    expect(poll.mock.calls.length).toBe(beforeSleep + 1);
    loop.dispose();
    scheduler.dispose();
  });
});

describe('feature-health tracker', () => {
  it('moves degraded → checking three times with doubling delays, then unavailable until a success', () => {
    const tracker = new FeatureHealthTracker();
    const status = () => {
      const { status, retryCount, error } = tracker.getFeatureStatus('media_session');
      return [status, retryCount, error];
    };
    expect(status()).toEqual(['checking', 0, undefined]);

    for (const [retries, delay] of [
      [0, 2000],
      [1, 4000],
      [2, 8000],
    ]) {
      tracker.handleError('media_session', new Error('no session manager'));
      expect(status()).toEqual(['degraded', retries, 'no session manager']);
      expect(tracker.isDegraded).toBe(true);
      vi.advanceTimersByTime(delay - 1);
      expect(status()[0]).toBe('degraded');
      vi.advanceTimersByTime(1);
      expect(status()).toEqual(['checking', retries + 1, undefined]);
    }
    tracker.handleError('media_session', 'still failing');
    expect(status()).toEqual(['unavailable', 3, 'still failing']);
    expect(tracker.unavailableFeatures).toEqual(['media_session']);
    vi.advanceTimersByTime(60000);
    expect(status()[0]).toBe('unavailable');

    tracker.clearError('media_session');
    expect(status()).toEqual(['available', 0, undefined]);
    expect(tracker.unavailableFeatures).toEqual([]);
    tracker.dispose();
  });

  it('cancels a pending retry on success and follows the network state', () => {
    const tracker = new FeatureHealthTracker({ retryDelay: 1500 });
    tracker.handleError('notifications', 'x');
    tracker.clearError('notifications');
    vi.advanceTimersByTime(5000);
    expect(tracker.getFeatureStatus('notifications').status).toBe('available');

    window.dispatchEvent(new Event('offline'));
    expect(tracker.isOnline).toBe(false);
    window.dispatchEvent(new Event('online'));
    expect(tracker.isOnline).toBe(true);
    tracker.dispose();
  });
});
