import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { Announcer, type AnnouncerSnapshot } from './announcer';
import { AnnouncerProvider, AnnouncerRegions, useAnnouncer } from './AnnouncerProvider';
import { createListChangeAnnouncer, listChangeMessage } from './listChangeAnnouncer';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

/** An announcer with a record of every state its regions went through. */
function recordedAnnouncer() {
  const announcer = new Announcer();
  const states: AnnouncerSnapshot[] = [];
  announcer.subscribe(() => states.push(announcer.getSnapshot()));
  const spoken = () =>
    states.flatMap((state, index) => {
      const before = states[index - 1];
      const out: string[] = [];
      if (state.politeAnnouncement && state.politeAnnouncement !== before?.politeAnnouncement) out.push(state.politeAnnouncement);
      if (state.assertiveAnnouncement && state.assertiveAnnouncement !== before?.assertiveAnnouncement) {
        out.push(`!${state.assertiveAnnouncement}`);
      }
      return out;
    });
  return { announcer, spoken };
}

describe('Announcer', () => {
  it('shows a text after 100 ms and empties its region one second later', () => {
    const { announcer } = recordedAnnouncer();
    announcer.announce('Timer paused');
    vi.advanceTimersByTime(99);
    expect(announcer.politeAnnouncement).toBeNull();
    vi.advanceTimersByTime(1);
    expect(announcer.politeAnnouncement).toBe('Timer paused');
    vi.advanceTimersByTime(999);
    expect(announcer.politeAnnouncement).toBe('Timer paused');
    vi.advanceTimersByTime(1);
    expect(announcer.politeAnnouncement).toBeNull();
  });

  it('speaks the same text once within five seconds and again after them', () => {
    const { announcer, spoken } = recordedAnnouncer();
    announcer.announce('Timer paused');
    vi.advanceTimersByTime(2000);
    announcer.announce('Timer paused');
    vi.advanceTimersByTime(2000);
    expect(spoken()).toEqual(['Timer paused']);

    vi.advanceTimersByTime(1001); // 5001 ms after the first
    announcer.announce('Timer paused');
    vi.advanceTimersByTime(200);
    expect(spoken()).toEqual(['Timer paused', 'Timer paused']);
  });

  it('lets a text announced 50 ms after another replace it before either is shown', () => {
    const { announcer, spoken } = recordedAnnouncer();
    announcer.announce('Media playing');
    vi.advanceTimersByTime(50);
    announcer.announce('Switched to Media tab');
    vi.advanceTimersByTime(2000);
    expect(spoken()).toEqual(['Switched to Media tab']);
  });

  it('empties the polite region for an assertive text; a polite text leaves the assertive one', () => {
    const { announcer } = recordedAnnouncer();
    announcer.announce('Media playing');
    vi.advanceTimersByTime(100);
    announcer.announce('Timer completed: Deep Work', 'assertive');
    vi.advanceTimersByTime(100);
    expect(announcer.getSnapshot()).toEqual({ politeAnnouncement: null, assertiveAnnouncement: 'Timer completed: Deep Work' });

    announcer.announce('Volume: 40%');
    vi.advanceTimersByTime(100);
    expect(announcer.getSnapshot()).toEqual({ politeAnnouncement: 'Volume: 40%', assertiveAnnouncement: 'Timer completed: Deep Work' });
  });

  it('still clears an assertive text that a polite one followed, so the same alert is spoken next time', () => {
    const { announcer, spoken } = recordedAnnouncer();
    announcer.announce('Timer completed: Study', 'assertive');
    vi.advanceTimersByTime(300);
    announcer.announce('Media paused');
    vi.advanceTimersByTime(2000);
    expect(announcer.getSnapshot()).toEqual({ politeAnnouncement: null, assertiveAnnouncement: null });

    vi.advanceTimersByTime(10000);
    announcer.announce('Timer completed: Study', 'assertive');
    vi.advanceTimersByTime(100);
    expect(spoken()).toEqual(['!Timer completed: Study', 'Media paused', '!Timer completed: Study']);
  });

  it('cancels a pending text and empties both regions on clearAnnouncements and on dispose', () => {
    const { announcer, spoken } = recordedAnnouncer();
    announcer.announce('Timer started: Work', 'assertive');
    vi.advanceTimersByTime(100);
    announcer.announce('Media playing');
    announcer.clearAnnouncements();
    vi.advanceTimersByTime(2000);
    expect(spoken()).toEqual(['!Timer started: Work']);
    expect(announcer.getSnapshot()).toEqual({ politeAnnouncement: null, assertiveAnnouncement: null });

    announcer.announce('Muted');
    announcer.dispose();
    vi.advanceTimersByTime(2000);
    expect(announcer.politeAnnouncement).toBeNull();
  });
});

describe('list changes', () => {
  it.each([
    [0, 3, '3 new notifications'],
    [2, 3, '1 new notification'],
    [3, 2, '1 notification removed'],
    [5, 1, '4 notifications removed'],
    [4, 4, null],
  ])('from %i to %i reads %j', (before, after, message) => {
    expect(listChangeMessage(before, after, 'notification', 'notifications')).toBe(message);
  });

  it('compares with the previous list when given, else with the count remembered for the key', () => {
    const announce = vi.fn();
    const listChange = createListChangeAnnouncer(announce);
    listChange(['a', 'b', 'c'], null, 'notification', 'notifications', 'notifications');
    listChange(['a', 'b'], null, 'notification', 'notifications', 'notifications');
    listChange(['x'], null, 'task', 'tasks', 'tasks');
    listChange(['a', 'b'], ['a', 'b', 'c', 'd'], 'notification', 'notifications', 'notifications');
    listChange(['a', 'b'], null, 'notification', 'notifications', 'notifications');
    expect(announce.mock.calls).toEqual([
      ['3 new notifications', 'polite'],
      ['1 notification removed', 'polite'],
      ['1 new task', 'polite'],
      ['2 notifications removed', 'polite'],
    ]);
  });
});

describe('live regions', () => {
  function NotificationsProbe({ count }: { count: number }) {
    const { announce, listChangeAnnouncer } = useAnnouncer();
    const live = Array.from({ length: count }, (_, index) => index);
    return (
      <>
        <button type="button" onClick={() => listChangeAnnouncer(live, null, 'notification', 'notifications', 'notifications')}>
          notify
        </button>
        <button type="button" onClick={() => announce('Timer completed: Work', 'assertive')}>
          finish
        </button>
      </>
    );
  }

  it('show the provider announcer’s texts in a polite status and an assertive alert', () => {
    const { rerender } = render(
      <AnnouncerProvider>
        <NotificationsProbe count={3} />
        <AnnouncerRegions />
      </AnnouncerProvider>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'notify' }));
    act(() => vi.advanceTimersByTime(100));
    expect(screen.getByRole('status')).toHaveTextContent('3 new notifications');
    expect(screen.getByRole('status')).toHaveAttribute('aria-live', 'polite');

    fireEvent.click(screen.getByRole('button', { name: 'finish' }));
    act(() => vi.advanceTimersByTime(100));
    expect(screen.getByRole('alert')).toHaveTextContent('Timer completed: Work');
    expect(screen.getByRole('status')).toBeEmptyDOMElement();

    rerender(
      <AnnouncerProvider>
        <NotificationsProbe count={2} />
        <AnnouncerRegions />
      </AnnouncerProvider>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'notify' }));
    act(() => vi.advanceTimersByTime(100));
    expect(screen.getByRole('status')).toHaveTextContent('1 notification removed');
    act(() => vi.advanceTimersByTime(1000));
    expect(screen.getByRole('status')).toBeEmptyDOMElement();
    expect(screen.getByRole('alert')).toBeEmptyDOMElement();
  });

  it('announce nothing for views drawn without a provider', () => {
    render(
      <>
        <NotificationsProbe count={1} />
        <AnnouncerRegions />
      </>,
    );
    fireEvent.click(screen.getByRole('button', { name: 'finish' }));
    act(() => vi.advanceTimersByTime(500));
    expect(screen.getByRole('alert')).toBeEmptyDOMElement();
  });
});
