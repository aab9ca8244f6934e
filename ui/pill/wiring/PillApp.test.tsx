import { fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PRODUCTIVITY_STORAGE_KEY } from '../../productivity';
import { ACTION_MODE_KEY } from '../../prism';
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

async function openTab(name: string) {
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

describe('system coupling', () => {
  it('speaks volume and mute changes after the first answer, which is only remembered', async () => {
    const { host, spoken } = await renderApp();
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

    fireEvent.click(within(panel()).getByRole('button', { name: /^Start with Windows: / }));
    await advance(500);
    expect(host.calls.filter((c) => c.cmd === 'set_autostart_enabled').map((c) => c.args)).toEqual([{ enabled: true }]);
    expect(within(panel()).getByRole('button', { name: 'Start with Windows: enabled' })).toBeInTheDocument();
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

  it('opens the settings tab from the missing-key banner', async () => {
    await renderApp({ has_prism_api_key: () => false });
    await openTab('Prism AI assistant');
    fireEvent.click(within(panel()).getAllByRole('button', { name: 'Open settings' })[0]!);
    await advance(500);
    expect(screen.getByRole('tab', { name: 'Settings' })).toHaveAttribute('aria-selected', 'true');
  });
});
