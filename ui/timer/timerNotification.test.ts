import { afterEach, beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import {
  showTimerCompletionNotification,
  timerNotificationTag,
  type NotificationEnvironment,
  type NotificationFacility,
} from './timerNotification';

interface Shown {
  title: string;
  options: NotificationOptions | undefined;
  closed: boolean;
  onclick: (() => void) | null;
}

function fakeFacility(permission: NotificationPermission, request: () => unknown) {
  const shown: Shown[] = [];
  const Facility = function (this: unknown, title: string, options?: NotificationOptions) {
    const record: Shown = { title, options, closed: false, onclick: null };
    shown.push(record);
    return {
      close: () => {
        record.closed = true;
      },
      set onclick(handler: () => void) {
        record.onclick = handler;
      },
    };
  } as unknown as NotificationFacility;
  Object.assign(Facility, { permission, requestPermission: vi.fn(request) });
  return { Facility, shown };
}

function environment(facility: NotificationFacility | undefined): NotificationEnvironment & { focusWindow: Mock<() => void> } {
  return { notifications: facility, focusWindow: vi.fn<() => void>() };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('timer completion notification', () => {
  it.each([
    ['no facility', undefined, undefined, 'unsupported'],
    ['permission denied earlier', 'denied', () => Promise.resolve('granted'), 'denied'],
    ['the request granted', 'default', () => Promise.resolve('granted'), 'granted'],
    ['the request dismissed', 'default', () => Promise.resolve('default'), 'default'],
    ['a failing request', 'default', () => Promise.reject(new Error('blocked')), 'denied'],
    ['a throwing request', 'default', () => { throw new Error('blocked'); }, 'denied'],
  ] as const)('with %s the result is %s and only "granted" shows it', async (_name, permission, request, result) => {
    const fake = permission === undefined ? undefined : fakeFacility(permission, request!);
    await expect(showTimerCompletionNotification('Deep Work', environment(fake?.Facility))).resolves.toBe(result);
    expect(fake?.shown.length ?? 0).toBe(result === 'granted' ? 1 : 0);
  });

  it('accepts the answer of an engine that only calls back', async () => {
    const fake = fakeFacility('default', () => undefined);
    (fake.Facility.requestPermission as ReturnType<typeof vi.fn>).mockImplementation((callback: (p: string) => void) => {
      callback('granted');
    });
    await expect(showTimerCompletionNotification('Read', environment(fake.Facility))).resolves.toBe('granted');
  });

  it('shows title, body, tag and the interaction flag; a click focuses the window; it closes after 15 s', async () => {
    const fake = fakeFacility('granted', () => Promise.resolve('granted'));
    const env = environment(fake.Facility);
    await showTimerCompletionNotification('Deep  Work\tSession', env);
    const [shown] = fake.shown;
    expect(shown).toMatchObject({
      title: 'TORVEL Timer Complete',
      options: { body: "Deep  Work\tSession finished. Time's up.", tag: 'torvel-timer-deep-work-session', requireInteraction: true },
    });
    vi.advanceTimersByTime(14_999);
    expect(shown!.closed).toBe(false);
    shown!.onclick!();
    expect(env.focusWindow).toHaveBeenCalled();
    expect(shown!.closed).toBe(true);

    await showTimerCompletionNotification('Again', env);
    vi.advanceTimersByTime(15_000);
    expect(fake.shown[1]!.closed).toBe(true);
  });

  it('makes the tag from the label in lower case with runs of white space as one dash', () => {
    expect(timerNotificationTag('Deep Work')).toBe('torvel-timer-deep-work');
    expect(timerNotificationTag('Quick   Focus')).toBe('torvel-timer-quick-focus');
  });
});
