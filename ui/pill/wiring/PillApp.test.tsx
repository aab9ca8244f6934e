import { fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PRODUCTIVITY_STORAGE_KEY } from '../../productivity';
import { LANGUAGE_STORAGE_KEY } from '../../i18n';
import { ACTION_MODE_KEY } from '../../prism';
import { defaultSettings } from '../../settings';
import { advance, renderApp } from './renderApp';

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2025, 2, 1, 9, 5, 0));
});
afterEach(() => {
  vi.useRealTimers();
});

const pill = () => screen.getByRole('button', { name: /^TORVEL\. / });
const panel = () => screen.getByRole('tabpanel');

async function expand() {
  fireEvent.keyDown(pill(), { key: 'Enter' });
  await advance(500);
}

async function openTab(name: string | RegExp) {
  await expand();
  fireEvent.click(screen.getByRole('tab', { name }));
  await advance(500);
}

async function collapse() {
  fireEvent.click(screen.getByRole('button', { name: 'Collapse' }));
  await advance(1000);
}

describe('workflow actions', () => {
  it('adds the quick task from the tray, expands the pill and shows it in the productivity tab', async () => {
    const { host } = await renderApp();
    host.emit('workflow-action', { id: 'quick_add_task', args: { title: '  Water plants ' }, source: 'tray', timestamp: 1 });
    await advance(1000);

    expect(screen.getByRole('tab', { name: 'Productivity module' })).toHaveAttribute('aria-selected', 'true');
    expect(within(panel()).getByText('Water plants')).toBeInTheDocument();
    const stored = JSON.parse(window.localStorage.getItem(PRODUCTIVITY_STORAGE_KEY) ?? '{}');
    expect(stored.tasks.map((task: { title: string }) => task.title)).toEqual(['Water plants']);
  });
});

describe('timer coupling', () => {
  it('shows a running timer in the collapsed pill, then its alert until the alert is dismissed', async () => {
    const { spoken, queue } = await renderApp();
    await openTab('Timer module');
    fireEvent.click(within(panel()).getByRole('button', { name: 'Start Pomodoro timer for 25 minutes' }));
    await collapse();

    expect(pill()).toHaveAccessibleName(/^TORVEL\. 09:05\. Timer 24:59 remaining\.$/);
    expect(screen.getByText('24:59')).toBeInTheDocument();
    expect(spoken).toContain('Timer started: Pomodoro');
    expect(queue()).toEqual(['timer_running']);

    // The countdown follows the wall clock, so the first tick after its end completes it.
    vi.setSystemTime(Date.now() + 25 * 60 * 1000);
    await advance(300);
    expect(pill()).toHaveAccessibleName(/Timer finished\.$/);
    expect(screen.getByText('Done!')).toBeInTheDocument();
    expect(spoken).toContain('Timer completed: Pomodoro');
    expect(queue()).toEqual(['timer_alert']);

    // The alert stays through collapsing and reopening; only its dismissal takes it away.
    await expand();
    fireEvent.click(within(panel()).getByRole('button', { name: 'Dismiss timer alert' }));
    await collapse();
    expect(pill()).toHaveAccessibleName(/^TORVEL\. \d\d:\d\d\.$/);
    expect(screen.queryByText('Done!')).not.toBeInTheDocument();
    expect(queue()).toEqual([]);
  });
});

describe('panel', () => {
  it('keeps focus inside the open panel and gives it back to the pill when it collapses', async () => {
    await renderApp();
    pill().focus();
    await expand();
    const region = screen.getByRole('region', { name: 'TORVEL expanded content' });
    expect(region).toContainElement(document.activeElement as HTMLElement);
    // Tab from the last control wraps to the first instead of leaving the panel.
    const controls = within(region).getAllByRole('button');
    const last = region.querySelectorAll<HTMLElement>('button:not([disabled]), input:not([disabled]), [tabindex="0"]');
    last[last.length - 1]!.focus();
    fireEvent.keyDown(last[last.length - 1]!, { key: 'Tab' });
    expect(document.activeElement).toBe(controls[0]);
    await collapse();
    expect(document.activeElement).toBe(pill());
  });

  it('hands the localiser to the shell and every tab view', async () => {
    window.localStorage.setItem(LANGUAGE_STORAGE_KEY, 'tr');
    const { spoken } = await renderApp();
    await openTab('Verimlilik modülü');
    expect(spoken).toContain('Geçildi: Verimlilik sekmesi');
    fireEvent.click(screen.getByRole('tab', { name: 'Zamanlayıcı modülü' }));
    await advance(500);
    expect(within(panel()).getByText('Zamanlayıcıyı Başlat')).toBeInTheDocument();
  });
});

describe('announcements', () => {
  it('says nothing about the first tab and names every tab switched to', async () => {
    const { spoken } = await renderApp();
    await expand();
    expect(spoken.filter((s) => s.startsWith('Switched to'))).toEqual([]);

    fireEvent.click(screen.getByRole('tab', { name: 'Prism AI assistant' }));
    await advance(500);
    fireEvent.keyDown(document.activeElement ?? document.body, { key: 'ArrowLeft' });
    await advance(500);
    expect(spoken.filter((s) => s.startsWith('Switched to'))).toEqual([
      'Switched to Prism AI tab',
      'Switched to Productivity tab',
    ]);
  });

  it.each([
    ['a written backup', () => ({ valid: true, conflicts: [] }), 'Productivity backup exported.'],
    [
      'a refused write',
      () => {
        throw 'disk full';
      },
      'Backup export failed. Check your network or storage and try again.',
    ],
  ])('speaks the outcome of exporting %s', async (_case, answer, message) => {
    const { spoken } = await renderApp({ export_productivity_backup: answer });
    await openTab('Productivity module');
    fireEvent.click(within(panel()).getByRole('button', { name: 'Export' }));
    await advance(200);
    expect(spoken).toContain(message);
  });
});

const session = (title: string, isPlaying = true) => ({
  title,
  artist: 'Nadia',
  album: null,
  is_playing: isPlaying,
  app_name: 'spotify',
});
const mediaAnswers = (title: string) => ({
  get_media_session: () => session(title),
  get_media_timeline: () => ({ position_ms: 1000, duration_ms: 200000, can_seek: true }),
  get_media_playback_info: () => ({ repeat_mode: 'none', is_shuffle: false }),
  extract_accent_color: () => ({ r: 16, g: 185, b: 129, a: 255 }),
});

describe('media coupling', () => {
  it('speaks the track, shows it playing in the pill and the tab, and tints the pill with its album accent', async () => {
    const { spoken, host } = await renderApp(mediaAnswers('Blue'));
    await advance(100);
    expect(spoken).toEqual(expect.arrayContaining(['Now playing: Blue by Nadia', 'Media playing']));
    expect(document.querySelector('.pill-compact .media-bars')).not.toBeNull();
    expect(host.calls.filter((c) => c.cmd === 'extract_accent_color')).toHaveLength(1);
    expect(document.querySelector<HTMLElement>('.pill-clock__lead')!.style.color).toMatch(/#10b981|rgb\(16, 185, 129\)/i);

    await openTab('Media controls');
    expect(within(panel()).getByText('Blue')).toBeInTheDocument();
    expect(within(panel()).getByRole('button', { name: 'Pause playback' })).toBeInTheDocument();
  });

  it.each([
    [true, 1],
    [false, 0],
  ])('with pausing other sessions %s, the second title pauses the others %i times and the first never', async (on, pauses) => {
    const settings = defaultSettings();
    settings.behavior.pause_other_sessions = on;
    const { host } = await renderApp({
      ...mediaAnswers('Blue'),
      load_settings: () => settings,
      pause_other_sessions: () => null,
    });
    await advance(100);
    expect(host.calls.filter((c) => c.cmd === 'pause_other_sessions')).toHaveLength(0);
    host.setHandler('get_media_session', () => session('Red'));
    await advance(5000);
    expect(host.calls.filter((c) => c.cmd === 'pause_other_sessions')).toHaveLength(pauses);
  });
});

const info = (id: number, title: string, aumid: string | null = 'org.chat.App') => ({
  id,
  app_name: 'Chat',
  title,
  body: 'See you at noon',
  timestamp: Date.now(),
  aumid,
});

describe('notifications coupling', () => {
  it('shows an incoming notification as a card, then counts it in the badge and on the tab', async () => {
    const { host, spoken } = await renderApp();
    await advance(100);
    host.emit('notification-added', info(7, 'Lunch?'));
    await advance(100);
    expect(screen.getByRole('button', { name: 'Chat: Lunch?' })).toBeInTheDocument();
    expect(spoken).toContain('1 new notification');

    // The card gives way to the badge once its incoming phase is over.
    await advance(4500);
    expect(screen.queryByRole('button', { name: 'Chat: Lunch?' })).not.toBeInTheDocument();
    // The collapsed pill's contents are hidden from assistive technology; its own name carries the count.
    expect(screen.getByRole('img', { name: '1 notifications', hidden: true })).toBeInTheDocument();
    expect(pill()).toHaveAccessibleName(/1 notifications\.$/);

    await expand();
    expect(screen.getByRole('tab', { name: 'Notifications (1)' })).toBeInTheDocument();
  });

  it.each([
    ['its application when it names one', 'org.chat.App', 'activate_app_by_aumid', { aumid: 'org.chat.App' }],
    ['the notification itself otherwise', null, 'activate_notification', { id: 7 }],
  ])('opens %s from the list, dismisses it and collapses', async (_case, aumid, command, args) => {
    const { host } = await renderApp({
      get_notifications: () => [info(7, 'Lunch?', aumid)],
      activate_app_by_aumid: () => null,
      activate_notification: () => null,
      dismiss_notification: () => null,
    });
    await advance(5000);
    await openTab(/^Notifications/);
    fireEvent.click(within(panel()).getByRole('button', { name: 'Chat: Lunch?' }));
    await advance(1000);
    const opened = host.calls.filter((c) => c.cmd.startsWith('activate_') || c.cmd === 'dismiss_notification');
    expect(opened).toEqual([
      { cmd: command, args },
      { cmd: 'dismiss_notification', args: { id: 7 } },
    ]);
    expect(screen.queryByRole('tablist')).not.toBeInTheDocument();
  });
});

describe('system coupling', () => {
  // The model starts from a placeholder of 50 % unmuted; a first answer equal to it is still the host's.
  it.each([
    ['differs from', 40],
    ['equals', 50],
  ])('speaks volume and mute changes after a first answer that %s the placeholder, which is only remembered', async (_case, first) => {
    const { host, spoken } = await renderApp({ get_system_volume: () => ({ level: first, is_muted: false }) });
    await advance(100);
    host.setHandler('get_system_volume', () => ({ level: 55, is_muted: true }));
    await advance(16000);
    expect(spoken.filter((s) => /^(Volume|Muted|Unmuted)/.test(s))).toEqual(['Volume: 55%', 'Muted']);
  });

  it('shows the battery in the collapsed pill and names it', async () => {
    await renderApp({
      get_battery_info: () => ({ percent: 12, is_charging: false, is_battery_saver: false, has_battery: true }),
    });
    await advance(100);
    expect(pill()).toHaveAccessibleName(/Battery 12%\.$/);
    // Hovering adds the percentage after the icon.
    fireEvent.pointerEnter(pill().parentElement!);
    await advance(500);
    expect(screen.getByText('12%')).toBeInTheDocument();
  });
});

describe('settings tab', () => {
  it('shows the system monitor above the panel and sends panel changes to the settings and autostart models', async () => {
    const saved: unknown[] = [];
    const { host } = await renderApp({
      save_settings: (args: { settings: unknown }) => {
        saved.push(args.settings);
        return null;
      },
      set_autostart_enabled: () => null,
    });
    host.setHandler('check_autostart_enabled', () => true);
    await openTab('Settings');

    const monitor = within(panel()).getByRole('region', { name: 'System monitor' });
    expect(within(monitor).getByRole('progressbar', { name: 'CPU usage' })).toHaveAttribute('aria-valuenow', '12');

    fireEvent.click(within(panel()).getByRole('button', { name: 'Hide Media tab' }));
    await advance(500);
    expect(screen.queryByRole('tab', { name: 'Media controls' })).not.toBeInTheDocument();
    expect(saved).toEqual([expect.objectContaining({ layout: expect.objectContaining({ visible_tabs: expect.objectContaining({ media: false }) }) })]);

    fireEvent.click(within(panel()).getByRole('button', { name: /^Start at log-in: / }));
    await advance(500);
    expect(host.calls.filter((c) => c.cmd === 'set_autostart_enabled').map((c) => c.args)).toEqual([{ enabled: true }]);
    expect(within(panel()).getByRole('button', { name: 'Start at log-in: enabled' })).toBeInTheDocument();

    // The monitor polls only while the tab shows.
    fireEvent.click(screen.getByRole('tab', { name: 'Timer module' }));
    await advance(500);
    const polls = host.calls.filter((c) => c.cmd === 'get_system_stats').length;
    await advance(10000);
    expect(host.calls.filter((c) => c.cmd === 'get_system_stats')).toHaveLength(polls);
  });
});

describe('Prism coupling', () => {
  it('runs a confident proposed action through the timer in actions mode', async () => {
    window.localStorage.setItem(ACTION_MODE_KEY, 'true');
    const chat = vi.fn(() => ({
      reply: 'Starting a focus block.',
      actions: [
        { id: null, type: 'start_timer', label: null, description: null, args: { minutes: 25, confidence: 0.9 } },
        { id: null, type: 'set_volume', label: null, description: 'confidence: 0.8', args: { level: 30.4 } },
        { id: null, type: 'media_next', label: null, description: null, args: null },
      ],
    }));
    const { host } = await renderApp({
      prism_chat: chat,
      get_foreground_app: () => ({ title: '', processName: 'code', available: true }),
      set_system_volume: () => null,
    });
    await openTab('Prism AI assistant');
    fireEvent.change(within(panel()).getByRole('textbox', { name: 'Ask Prism...' }), {
      target: { value: 'start a 25 minute timer' },
    });
    fireEvent.click(within(panel()).getByRole('button', { name: 'Send' }));
    await advance(500);

    expect(within(panel()).getByText('Starting a focus block.')).toBeInTheDocument();
    const request = (chat.mock.calls[0] as unknown as [{ request: { contextBlocks: Array<{ kind: string }> } }])[0];
    expect(request.request.contextBlocks.map((b) => b.kind)).toEqual(['active_app', 'timer']);
    expect(host.calls.filter((c) => c.cmd === 'set_system_volume').map((c) => c.args)).toEqual([{ level: 30 }]);
    await collapse();
    expect(pill()).toHaveAccessibleName(/Timer 24:59 remaining\.$/);
  });

  it('sends the other features\' live state with an overview question', async () => {
    const chat = vi.fn((_args: { request: { contextBlocks: Array<{ kind: string; content: string }> } }) => ({
      reply: 'All calm.',
    }));
    const { host } = await renderApp({
      ...mediaAnswers('Blue'),
      get_notifications: () => [info(7, 'Lunch?')],
      prism_chat: chat,
      get_foreground_app: () => ({ title: 'Editor', processName: 'code', available: true }),
    });
    host.emit('workflow-action', { id: 'quick_add_task', args: { title: 'Call Ada' }, source: 'tray', timestamp: 1 });
    await advance(5000);
    fireEvent.click(screen.getByRole('tab', { name: 'Prism AI assistant' }));
    await advance(500);
    fireEvent.change(within(panel()).getByRole('textbox', { name: 'Ask Prism...' }), {
      target: { value: "what's going on?" },
    });
    fireEvent.click(within(panel()).getByRole('button', { name: 'Send' }));
    await advance(500);

    const blocks = Object.fromEntries(
      chat.mock.calls[0]![0].request.contextBlocks.map((b) => [b.kind, JSON.parse(b.content)]),
    );
    expect(blocks.media).toEqual({ isPlaying: true, title: 'Blue', artist: 'Nadia', album: null, appName: 'spotify' });
    expect(blocks.notifications_redacted).toEqual({ count: 1, recent: [{ appName: 'Chat', title: 'Lunch?' }] });
    expect(blocks.settings).toMatchObject({ volume: { level: 40, isMuted: false }, brightness: { level: 70, isSupported: true }, autoStartEnabled: false });
    expect(blocks.battery).toEqual({ percent: 80, isCharging: false, isBatterySaver: false, hasBattery: false });
    expect(blocks.productivity).toEqual({ taskCount: 1, completedTaskCount: 0, noteCount: 0, upcomingEventCount: 0 });
  });

  it('opens the settings tab from the missing-key banner', async () => {
    await renderApp({ has_prism_api_key: () => false });
    await openTab('Prism AI assistant');
    fireEvent.click(within(panel()).getAllByRole('button', { name: 'Open settings' })[0]!);
    await advance(500);
    expect(screen.getByRole('tab', { name: 'Settings' })).toHaveAttribute('aria-selected', 'true');
  });
});
