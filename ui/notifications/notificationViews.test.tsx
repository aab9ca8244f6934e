import { fireEvent, render, screen, within } from '@testing-library/react';
import { MotionGlobalConfig } from 'motion/react';
import type { ReactNode } from 'react';
import { afterAll, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { getCapabilities, kFallbackCapabilities } from '../bridge';
import { installTestHost } from '../bridge/testHost';
import { LANGUAGE_STORAGE_KEY, Localizer } from '../i18n';
import { findUntranslatedText } from '../i18n/testing/untranslatedText';
import { NotificationBadge } from './NotificationBadge';
import { NotificationCard } from './NotificationCard';
import { NotificationList } from './NotificationList';
import type { NotificationRecord } from './notificationTypes';

const NOW = new Date(2025, 4, 20, 9, 0).getTime();

beforeAll(() => {
  MotionGlobalConfig.skipAnimations = true;
});
afterAll(() => {
  MotionGlobalConfig.skipAnimations = false;
});
beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(NOW);
});

function note(id: number, appName: string, ageMs: number, overrides: Partial<NotificationRecord> = {}): NotificationRecord {
  return { id, appName, title: `Message ${id}`, body: '', timestamp: NOW - ageMs, ...overrides };
}

function list(notifications: NotificationRecord[], hasAccess = true) {
  const onDismiss = vi.fn();
  const onActivate = vi.fn();
  render(<NotificationList notifications={notifications} hasAccess={hasAccess} onDismiss={onDismiss} onActivate={onActivate} />);
  return { onDismiss, onActivate };
}

async function flush() {
  for (let i = 0; i < 5; i += 1) await Promise.resolve();
}

describe('NotificationBadge', () => {
  it.each([
    [1, '1'],
    [9, '9'],
    [11, '9+'],
  ])('shows %i as %s', (count, shown) => {
    render(<NotificationBadge count={count} appName="mail" isNew={false} />);
    const badge = screen.getByRole('img', { name: `${count} notifications` });
    expect(badge).toHaveTextContent(`M${shown}`);
  });

  it('is absent without notifications', () => {
    render(<NotificationBadge count={0} appName="mail" isNew />);
    expect(screen.queryByRole('img')).toBeNull();
  });
});

describe('NotificationCard', () => {
  function card(phase: 'incoming' | 'absorbing' | 'showing' | 'idle') {
    const onDismiss = vi.fn();
    const onActivate = vi.fn();
    render(
      <NotificationCard
        notification={note(8, 'Mail', 0, { title: '<b>Hi</b>', body: 'line one\nline two' })}
        phase={phase}
        onDismiss={onDismiss}
        onActivate={onActivate}
      />,
    );
    return { onDismiss, onActivate };
  }

  it('activates and then dismisses on click, Enter or Space', () => {
    const { onDismiss, onActivate } = card('incoming');
    const main = screen.getByRole('button', { name: 'Mail: <b>Hi</b>' });
    fireEvent.click(main);
    fireEvent.keyDown(main, { key: 'Enter' });
    fireEvent.keyDown(main, { key: ' ' });
    expect(onActivate.mock.calls).toEqual([[8], [8], [8]]);
    expect(onDismiss).toHaveBeenCalledTimes(3);
    expect(onActivate.mock.invocationCallOrder[0]).toBeLessThan(onDismiss.mock.invocationCallOrder[0]);
  });

  it('only dismisses on Delete, Escape or its dismiss button, and keeps keys from the pill', () => {
    const pillKeys = vi.fn();
    document.addEventListener('keydown', pillKeys);
    const { onDismiss, onActivate } = card('absorbing');
    const main = screen.getByRole('button', { name: 'Mail: <b>Hi</b>' });
    fireEvent.keyDown(main, { key: 'Delete' });
    fireEvent.keyDown(main, { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss notification' }));
    expect(onDismiss).toHaveBeenCalledTimes(3);
    expect(onActivate).not.toHaveBeenCalled();
    expect(pillKeys).not.toHaveBeenCalled();
    document.removeEventListener('keydown', pillKeys);
  });

  it('shows other applications text as text only', () => {
    card('incoming');
    expect(screen.getByText('<b>Hi</b>')).toBeInTheDocument();
    expect(document.querySelector('b')).toBeNull();
  });

  it.each(['showing', 'idle'] as const)('is not drawn in phase %s', (phase) => {
    card(phase);
    expect(screen.queryByRole('button')).toBeNull();
  });
});

describe('NotificationList', () => {
  it('asks for access or says all is caught up', () => {
    list([], false);
    expect(screen.getByText('Notification access required')).toBeInTheDocument();
    expect(screen.getByText('Enable in Windows Settings')).toBeInTheDocument();
    document.body.innerHTML = '';
    list([]);
    expect(screen.getByText('No notifications')).toBeInTheDocument();
    expect(screen.getByText('All caught up!')).toBeInTheDocument();
  });

  it('words the access hint for the platform the host names, not the one the user agent suggests', async () => {
    vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue('Mozilla/5.0 (X11; Linux x86_64) AppleWebKit');
    const cases = [
      { host: 'linux', hint: 'Needs a session bus that allows watching notifications' },
      { host: 'windows', hint: 'Enable in Windows Settings' },
      { host: null, hint: 'Enable in Windows Settings' },
    ];
    for (const { host, hint } of cases) {
      const testHost = installTestHost(
        host === null
          ? { get_platform_capabilities: () => null }
          : { get_platform_capabilities: () => ({ ...kFallbackCapabilities, platform: host }) },
      );
      await getCapabilities();
      list([], false);
      expect(screen.getByText(hint)).toBeInTheDocument();
      document.body.innerHTML = '';
      testHost.uninstall();
    }
    // In Turkish too.
    const testHost = installTestHost({ get_platform_capabilities: () => ({ ...kFallbackCapabilities, platform: 'linux' }) });
    await getCapabilities();
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, 'tr');
    render(
      <Localizer>
        <NotificationList notifications={[]} hasAccess={false} onDismiss={vi.fn()} onActivate={vi.fn()} />
      </Localizer>,
    );
    expect(screen.getByText('Bildirimlerin izlenmesine izin veren bir oturum veri yolu gerekir')).toBeInTheDocument();
    window.localStorage.removeItem(LANGUAGE_STORAGE_KEY);
    testHost.uninstall();
  });

  it('groups by application, largest group first, ties in order of appearance', () => {
    list([note(1, 'Mail', 0), note(2, 'Chat', 0), note(3, 'News', 0), note(4, 'Chat', 0)]);
    const toggles = screen.getAllByRole('button', { name: /^Collapse / });
    expect(toggles.map((button) => button.getAttribute('aria-label'))).toEqual([
      'Collapse Chat notifications',
      'Collapse Mail notifications',
      'Collapse News notifications',
    ]);
    fireEvent.click(toggles[0]);
    expect(screen.getByRole('button', { name: 'Expand Chat notifications' })).toHaveAttribute('aria-expanded', 'false');
    expect(screen.queryByRole('button', { name: 'Chat: Message 2' })).toBeNull();
  });

  it('shows the first ten of a group and clears its first twenty in normal mode', async () => {
    const records = Array.from({ length: 25 }, (_, i) => note(i + 1, 'Chat', i * 1000));
    const { onDismiss } = list(records);
    expect(screen.getAllByRole('button', { name: /^Chat: / })).toHaveLength(10);
    fireEvent.click(screen.getByRole('button', { name: 'Clear all notifications from Chat' }));
    await flush();
    expect(onDismiss.mock.calls.map(([id]) => id)).toEqual(records.slice(0, 20).map((r) => r.id));
  });

  it('clears at most fifteen notifications older than ten minutes in cleanup mode', async () => {
    const fresh = Array.from({ length: 5 }, (_, i) => note(i + 1, 'Chat', 60_000));
    const edge = note(6, 'Chat', 600_000);
    const old = Array.from({ length: 20 }, (_, i) => note(i + 7, 'Chat', 700_000 + i));
    const { onDismiss } = list([...fresh, edge, ...old]);
    const mode = screen.getByRole('button', { name: 'Switch to cleanup actions' });
    expect(mode).toHaveTextContent('Normal mode');
    fireEvent.click(mode);
    expect(screen.getByRole('button', { name: 'Switch to normal actions' })).toHaveAttribute('aria-pressed', 'true');
    const clear = screen.getByRole('button', { name: 'Clear old notifications from Chat' });
    expect(clear).toHaveTextContent('Clear old');
    fireEvent.click(clear);
    await flush();
    expect(onDismiss.mock.calls.map(([id]) => id)).toEqual(old.slice(0, 15).map((r) => r.id));
  });

  it('opens on click, Enter or Space, dismisses on Delete, Escape or the dismiss button without opening', () => {
    const { onDismiss, onActivate } = list([note(1, 'Mail', 90_000, { title: '' })]);
    const item = screen.getByRole('button', { name: 'Mail: Notification' });
    expect(within(item).getByText('1m ago')).toBeInTheDocument();
    fireEvent.click(item);
    fireEvent.keyDown(item, { key: 'Enter' });
    fireEvent.keyDown(item, { key: ' ' });
    fireEvent.keyDown(item, { key: 'Delete' });
    fireEvent.keyDown(item, { key: 'Escape' });
    const dismiss = screen.getByRole('button', { name: 'Dismiss notification' });
    fireEvent.click(dismiss);
    fireEvent.keyDown(dismiss, { key: 'Enter' });
    expect(onActivate).toHaveBeenCalledTimes(3);
    expect(onDismiss).toHaveBeenCalledTimes(4);
  });

  it('reads entirely in Turkish, with relative times in Turkish', () => {
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, 'tr');
    const inTurkish = (view: ReactNode) => render(<Localizer>{view}</Localizer>);
    const { container } = inTurkish(
      <NotificationList
        notifications={[note(1, 'Posta', 90_000), note(2, 'Posta', 3 * 3_600_000), note(3, 'Sohbet', 2 * 86_400_000)]}
        hasAccess
        onDismiss={() => undefined}
        onActivate={() => undefined}
      />,
    );
    expect(screen.getByText('1 dk önce')).toBeInTheDocument();
    expect(screen.getByText('3 sa önce')).toBeInTheDocument();
    expect(screen.getByText('18.05.2025')).toBeInTheDocument();
    // The group's clear buttons are named in English in every language ("Clear all notifications from "
    // and the app name is not a looked-up text); nothing else may be left untranslated.
    const forgotten = findUntranslatedText(container).filter(
      (item) => !/^Clear (all|old) notifications from /.test(item.text),
    );
    expect(forgotten).toEqual([]);
  });
});
