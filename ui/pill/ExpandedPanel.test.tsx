import { act, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PillNotification } from './pillTypes';
import type { PillStateMachine } from './pillStateMachine';
import { pillSettings } from './testing/fixtures';
import { advance, renderShell } from './testing/renderShell';

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  vi.useRealTimers();
});

async function open(machine: PillStateMachine) {
  act(() => machine.expand());
  await advance(200);
}

const selectedTab = () => screen.getAllByRole('tab').find((tab) => tab.getAttribute('aria-selected') === 'true');
const arrow = (key: string) => fireEvent.keyDown(document.body, { key });

describe('tab strip', () => {
  it('is a tab list of the six tabs with one tab stop, each controlling its panel', async () => {
    const { machine } = await renderShell();
    await open(machine);
    const list = screen.getByRole('tablist', { name: 'TORVEL modules' });
    const tabs = within(list).getAllByRole('tab');
    expect(tabs.map((tab) => tab.getAttribute('aria-label'))).toEqual([
      'Timer module', 'Media controls', 'Notifications', 'Settings', 'Productivity module', 'Prism AI assistant',
    ]);
    expect(tabs.map((tab) => tab.textContent)).toEqual(['Timer', 'Media', 'Notifs', 'Settings', 'Focus', 'Prism']);
    expect(tabs.map((tab) => tab.tabIndex)).toEqual([0, -1, -1, -1, -1, -1]);
    const panel = screen.getByRole('tabpanel');
    expect(panel.id).toBe('panel-timer');
    expect(tabs[0]).toHaveAttribute('aria-controls', 'panel-timer');
    expect(panel).toHaveAttribute('aria-labelledby', 'tab-timer');
  });

  it.each([
    ['ArrowRight from the last tab wraps to the first', 'prism', 'ArrowRight', 'timer'],
    ['ArrowLeft from the first tab wraps to the last', 'timer', 'ArrowLeft', 'prism'],
    ['Home selects the first tab', 'settings', 'Home', 'timer'],
    ['End selects the last tab', 'media', 'End', 'prism'],
  ])('%s', async (_name, from, key, to) => {
    const { machine } = await renderShell();
    await open(machine);
    fireEvent.click(document.getElementById(`tab-${from}`)!);
    arrow(key);
    await advance(200);
    expect(selectedTab()?.id).toBe(`tab-${to}`);
    expect(screen.getByRole('tabpanel').id).toBe(`panel-${to}`);
  });

  it('moves focus with the selection while focus is in the strip', async () => {
    const { machine } = await renderShell();
    await open(machine);
    screen.getByRole('tab', { name: 'Timer module' }).focus();
    arrow('ArrowRight');
    await advance(0);
    expect(screen.getByRole('tab', { name: 'Media controls' })).toHaveFocus();
  });

  it('leaves arrow keys to a text field', async () => {
    const { machine } = await renderShell({ tabs: { timer: () => <input aria-label="Label" /> } });
    await open(machine);
    fireEvent.keyDown(screen.getByRole('textbox', { name: 'Label' }), { key: 'ArrowRight' });
    expect(selectedTab()?.id).toBe('tab-timer');
  });

  it('steps through the visible tabs from the context menu, wrapping', async () => {
    const { machine } = await renderShell({
      settings: pillSettings({ visible_tabs: { timer: true, media: false, notifications: false, settings: true, productivity: true, prism: false } }),
    });
    await open(machine);
    fireEvent.contextMenu(screen.getByRole('dialog'));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Previous tab' }));
    await advance(200);
    expect(selectedTab()?.id).toBe('tab-productivity');
    fireEvent.contextMenu(screen.getByRole('dialog'));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Next tab' }));
    await advance(200);
    expect(selectedTab()?.id).toBe('tab-timer');
  });

  it('always keeps settings, and moves the selection there when its tab is hidden', async () => {
    const onTabChange = vi.fn();
    const all = { timer: true, media: true, notifications: true, settings: true, productivity: true, prism: true };
    const none = { timer: false, media: false, notifications: false, settings: false, productivity: false, prism: false };
    const { machine, rerender } = await renderShell({ settings: pillSettings({ visible_tabs: all }), onTabChange });
    await open(machine);
    expect(onTabChange).not.toHaveBeenCalled();
    rerender({ settings: pillSettings({ visible_tabs: none }), onTabChange });
    await advance(200);
    expect(screen.getAllByRole('tab').map((tab) => tab.id)).toEqual(['tab-settings']);
    expect(selectedTab()?.id).toBe('tab-settings');
    expect(onTabChange.mock.calls).toEqual([['settings']]);
  });

  it('counts live notifications on the notifications tab, showing 9+ above nine', async () => {
    const live: PillNotification[] = Array.from({ length: 11 }, (_, i) => ({
      id: i, appName: 'Mail', title: 't', body: '', timestamp: 0,
    }));
    const { machine } = await renderShell({
      notifications: { live, latest: null, phase: 'showing', isNew: false, clearLatest: () => undefined },
    });
    await open(machine);
    const tab = screen.getByRole('tab', { name: 'Notifications (11)' });
    expect(within(tab).getByRole('img', { name: '11 notifications' })).toHaveTextContent('9+');
  });
});

describe('panel contents', () => {
  it('shows the feature view of the selected tab, and only a frame for a tab without one', async () => {
    const { machine } = await renderShell({
      tabs: { media: ({ t }) => <p>{t('No media playing')}</p> },
    });
    await open(machine);
    expect(screen.getByRole('tabpanel')).toHaveTextContent('Timer module');
    fireEvent.click(screen.getByRole('tab', { name: 'Media controls' }));
    await advance(400);
    expect(screen.getByRole('tabpanel')).toHaveTextContent('No media playing');
  });

  it('has header buttons that open settings and collapse the pill', async () => {
    const { machine } = await renderShell();
    await open(machine);
    const region = screen.getByRole('region', { name: 'TORVEL expanded content' });
    fireEvent.click(within(region).getByRole('button', { name: 'Settings' }));
    await advance(200);
    expect(selectedTab()?.id).toBe('tab-settings');
    fireEvent.click(within(region).getByRole('button', { name: 'Collapse' }));
    expect(machine.getSnapshot().state).toBe('idle');
  });

  it.each([
    [true, true],
    [false, false],
  ])('shows the clock chip and date line only when switched on (%s)', async (on) => {
    const { machine } = await renderShell({
      settings: pillSettings({ clock: { show_expanded_clock: on, show_date: on } }),
    });
    await open(machine);
    expect(screen.queryByRole('timer', { name: 'Current time' }) !== null).toBe(on);
    expect(screen.queryByRole('contentinfo') !== null).toBe(on);
  });

  it('takes focus when it opens and gives it back when it closes', async () => {
    const { machine } = await renderShell();
    const surface = screen.getByRole('button');
    surface.focus();
    await open(machine);
    expect(screen.getByRole('button', { name: 'Settings' })).toHaveFocus();
    act(() => machine.handleClickOutside());
    await advance(400);
    expect(surface).toHaveFocus();
  });
});

describe('workflow actions', () => {
  it.each([
    ['open_settings_tab', null, 'tab-settings'],
    ['open_prism_tab', null, 'tab-prism'],
    ['open_notifications_tab', null, 'tab-notifications'],
  ])('%s expands and selects its tab', async (id, args, tab) => {
    const { machine, host } = await renderShell();
    await advance(0);
    act(() => host.emit('workflow-action', { id, args, source: 'tray', timestamp: 1 }));
    await advance(200);
    expect(machine.getSnapshot().state).toBe('expanded');
    expect(selectedTab()?.id).toBe(tab);
  });

  it.each([
    [{ title: '  Buy milk  ' }, 'Buy milk'],
    [null, 'Quick task'],
    [{ title: 42 }, 'Quick task'],
    [{ title: 'x'.repeat(130) }, 'x'.repeat(120)],
    [{ title: '   ' }, null],
  ])('quick_add_task with %j adds %j and opens productivity', async (args, added) => {
    const onQuickAddTask = vi.fn();
    const { machine, host } = await renderShell({ onQuickAddTask });
    await advance(0);
    act(() => host.emit('workflow-action', { id: 'quick_add_task', args, source: 'tray', timestamp: 1 }));
    await advance(200);
    expect(onQuickAddTask.mock.calls).toEqual(added === null ? [] : [[added]]);
    expect(machine.getSnapshot().state).toBe('expanded');
    expect(selectedTab()?.id).toBe('tab-productivity');
  });

  it('toggle_expand toggles, and unknown actions change nothing', async () => {
    const { machine, host } = await renderShell();
    await advance(0);
    const send = (id: string) => act(() => host.emit('workflow-action', { id, args: null, source: 'tray', timestamp: 1 }));
    send('Toggle_Expand');
    expect(machine.getSnapshot().state).toBe('idle');
    send('toggle_expand');
    expect(machine.getSnapshot().state).toBe('expanded');
    send('toggle_expand');
    expect(machine.getSnapshot().state).toBe('idle');
  });
});

describe('notifications tab frame', () => {
  const records = (n: number, app = 'Mail'): PillNotification[] =>
    Array.from({ length: n }, (_, i) => ({ id: i + 1, appName: app, title: `Note ${i + 1}`, body: '', timestamp: i }));

  async function openNotifications(props: Parameters<typeof renderShell>[0], handlers = {}) {
    const rendered = await renderShell(props, { handlers });
    act(() => rendered.machine.expand());
    await advance(200);
    fireEvent.click(screen.getByRole('tab', { name: /^Notifications/ }));
    await advance(400);
    return rendered;
  }

  it('switches between the live list and the history', async () => {
    const live = records(2);
    const history = records(5, 'Chat');
    const { machine } = await openNotifications({
      notifications: { live, latest: null, phase: 'showing', isNew: false, clearLatest: () => undefined },
      notificationList: { history, hasAccess: true, dismiss: () => undefined, clearHistory: () => undefined },
    });
    expect(screen.getByRole('heading', { name: 'Recent Notifications' })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Show live notifications' })).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getAllByRole('button', { name: 'Dismiss notification' })).toHaveLength(2);
    fireEvent.click(screen.getByRole('button', { name: 'Show notification history' }));
    expect(screen.getByRole('heading', { name: 'Notification History' })).toBeInTheDocument();
    expect(screen.getAllByRole('button', { name: 'Dismiss notification' })).toHaveLength(5);
    expect(screen.getByRole('button', { name: 'Clear history' })).toBeInTheDocument();
    // The choice survives collapsing.
    act(() => machine.handleClickOutside());
    await advance(400);
    act(() => machine.expand());
    await advance(200);
    expect(screen.getByRole('heading', { name: 'Notification History' })).toBeInTheDocument();
  });

  it('"Clear all" dismisses the first 30 of 35 live notifications, one after another', async () => {
    const order: number[] = [];
    const dismiss = vi.fn(async (id: number) => {
      await Promise.resolve();
      order.push(id);
    });
    await openNotifications({
      notifications: { live: records(35), latest: null, phase: 'showing', isNew: false, clearLatest: () => undefined },
      notificationList: { history: [], hasAccess: true, dismiss, clearHistory: () => undefined },
    });
    fireEvent.click(screen.getByRole('button', { name: 'Clear all' }));
    await advance(0);
    expect(order).toEqual(Array.from({ length: 30 }, (_, i) => i + 1));
  });

  it('activating opens the application, dismisses the notification and collapses, also in "always_open"', async () => {
    const live: PillNotification[] = [{ id: 7, appName: 'Mail', title: 'Hi', body: '', timestamp: 0, aumid: 'org.mail' }];
    const dismiss = vi.fn();
    const { machine, host } = await openNotifications(
      {
        settings: pillSettings({ visibility_mode: 'always_open' }),
        notifications: { live, latest: null, phase: 'showing', isNew: false, clearLatest: () => undefined },
        notificationList: { history: [], hasAccess: true, dismiss, clearHistory: () => undefined },
      },
      { get_platform_capabilities: () => ({ platform: 'linux', notifications: true }), activate_app_by_aumid: () => null },
    );
    fireEvent.click(screen.getByRole('button', { name: /Hi/ }));
    await advance(0);
    expect(host.calls.find((c) => c.cmd === 'activate_app_by_aumid')?.args).toEqual({ aumid: 'org.mail' });
    expect(dismiss).toHaveBeenCalledWith(7);
    expect(machine.getSnapshot().state).toBe('idle');
  });

  it('stops quietly when activation fails', async () => {
    const live: PillNotification[] = [{ id: 7, appName: 'Mail', title: 'Hi', body: '', timestamp: 0 }];
    const dismiss = vi.fn();
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { machine } = await openNotifications(
      {
        notifications: { live, latest: null, phase: 'showing', isNew: false, clearLatest: () => undefined },
        notificationList: { history: [], hasAccess: true, dismiss, clearHistory: () => undefined },
      },
      {
        get_platform_capabilities: () => ({ platform: 'linux', notifications: true }),
        activate_notification: () => {
          throw 'Notification not found';
        },
      },
    );
    fireEvent.click(screen.getByRole('button', { name: /Hi/ }));
    await advance(0);
    expect(dismiss).not.toHaveBeenCalled();
    expect(machine.getSnapshot().state).toBe('expanded');
  });
});
