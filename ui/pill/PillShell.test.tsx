import { act, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PillNotification } from './pillTypes';
import type { PillNotificationsView } from './pillTypes';
import { pillAppearance, pillSettings } from './testing/fixtures';
import { BOOT_TOTAL_MS, advance, renderShell } from './testing/renderShell';

const note = (id: number, app = 'Mail', aumid?: string): PillNotification => ({
  id,
  appName: app,
  title: `Message ${id}`,
  body: 'Hello',
  timestamp: 0,
  ...(aumid ? { aumid } : {}),
});

const notifications = (overrides: Partial<PillNotificationsView> = {}): PillNotificationsView => ({
  live: [],
  latest: null,
  phase: 'idle',
  isNew: false,
  clearLatest: () => undefined,
  ...overrides,
});

beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date(2025, 2, 1, 9, 5, 0));
});
afterEach(() => {
  vi.useRealTimers();
});

describe('PillShell start-up', () => {
  it('turns click-through off once and asks for the idle window while booting', async () => {
    const { host, resizes } = await renderShell({}, { boot: false });
    await advance(0);
    expect(host.calls.filter((c) => c.cmd === 'set_click_through').map((c) => c.args)).toEqual([{ ignore: false }]);
    expect(resizes()).toEqual([[180, 36]]);
    expect(screen.queryByRole('button')).toHaveAttribute('aria-label', 'TORVEL. 09:05.');
  });

  it('hands the pill to the state machine only when the sequence ends', async () => {
    const { machine } = await renderShell({}, { boot: false });
    await advance(BOOT_TOTAL_MS - 1);
    expect(machine.getSnapshot().state).toBe('boot');
    await advance(1);
    expect(machine.getSnapshot().state).toBe('idle');
  });

  it('skips the sequence with reduced motion', async () => {
    const { machine } = await renderShell({ settings: pillSettings({ reduced_motion_override: 'on' }) }, { boot: false });
    await advance(0);
    expect(machine.getSnapshot().state).toBe('idle');
  });

  it('keeps the top corners square in notch mode from the first frame on', async () => {
    const { machine } = await renderShell({ appearance: pillAppearance({ mode: 'notch' }) }, { boot: false });
    const surface = () => document.querySelector<HTMLElement>('[aria-expanded]')!;
    const seen: string[] = [];
    for (let elapsed = 0; elapsed <= BOOT_TOTAL_MS + 600; elapsed += 100) {
      seen.push(surface().style.borderTopLeftRadius, surface().style.borderTopRightRadius);
      await advance(100);
    }
    act(() => machine.expand());
    await advance(800);
    seen.push(surface().style.borderTopLeftRadius, surface().style.borderTopRightRadius);
    expect(new Set(seen)).toEqual(new Set(['0px']));
    expect(surface().style.borderBottomLeftRadius).toBe('28px');
  });

  it('settles on the island idle size with rounded corners', async () => {
    await renderShell();
    await advance(1000);
    const surface = screen.getByRole('button');
    expect(surface.style.width).toBe('120px');
    expect(surface.style.height).toBe('36px');
    expect(surface.style.borderTopLeftRadius).toBe('18px');
    expect(surface.style.borderBottomRightRadius).toBe('18px');
  });

  it('draws its inner highlight without a blur, which would be filtered again on every frame of a resize', async () => {
    const { machine } = await renderShell();
    await advance(1000);
    act(() => machine.expand());
    await advance(100);
    const shadows = document.querySelector<HTMLElement>('[aria-expanded]')!.style.boxShadow.split(/,(?![^(]*\))/);
    const inset = shadows.filter((s) => s.includes('inset'));
    expect(inset.length).toBeGreaterThan(0);
    for (const s of inset) expect(s.replace(/rgba?\([^)]*\)/, '').match(/-?[\d.]+px|\b0\b/g)?.[2]).toMatch(/^0(px)?$/);
    expect(shadows.filter((s) => !s.includes('inset'))).toHaveLength(2);
  });
});

describe('PillShell window size', () => {
  type Situation = Parameters<typeof renderShell>[0];
  const latest = (resizes: () => unknown[][]) => resizes().at(-1);

  it.each<[string, string, (m: import('./pillStateMachine').PillStateMachine) => void, Situation, [number, number]]>([
    ['idle', 'auto', () => undefined, {}, [180, 36]],
    ['idle with all indicators', 'auto', () => undefined, {
      media: { isPlaying: true, title: 'Song' },
      battery: { hasBattery: true, percent: 80, isCharging: false },
      notifications: notifications({ live: [note(1)] }),
    }, [288, 36]],
    ['marker', 'hidden', () => undefined, {}, [124, 24]],
    ['hovering', 'hidden', (m) => m.handleMouseEnter(), {}, [220, 40]],
    ['expanded', 'auto', (m) => m.expand(), {}, [440, 440]],
    ['expanded', 'hidden', (m) => m.expand(), {}, [440, 440]],
    ['expanded', 'always_open', (m) => m.expand(), {}, [440, 440]],
    ['incoming card over an idle pill', 'auto', () => undefined, {
      notifications: notifications({ live: [note(1)], latest: note(1), phase: 'incoming' }),
    }, [420, 196]],
  ])('%s in mode "%s"', async (_name, mode, act_, props, expected) => {
    const { machine, resizes } = await renderShell({ settings: pillSettings({ visibility_mode: mode }), ...props });
    act(() => act_(machine));
    await advance(200);
    expect(latest(resizes)).toEqual(expected);
  });

  it('keeps the window when an "auto" pill moves between idle and hover', async () => {
    const { machine, resizes } = await renderShell();
    for (let i = 0; i < 3; i += 1) {
      act(() => machine.handleMouseEnter());
      await advance(150);
      expect(machine.getSnapshot().isHovering).toBe(true);
      act(() => machine.handleMouseLeave());
      await advance(150);
    }
    expect(resizes()).toEqual([[180, 36]]);
  });

  it('grows for the incoming card until it reaches the badge, then shrinks back', async () => {
    const { resizes, rerender } = await renderShell({ notifications: notifications() });
    rerender({ notifications: notifications({ live: [note(1)], latest: note(1), phase: 'incoming' }) });
    await advance(0);
    rerender({ notifications: notifications({ live: [note(1)], latest: note(1), phase: 'absorbing' }) });
    await advance(0);
    rerender({ notifications: notifications({ live: [note(1)], latest: note(1), phase: 'showing' }) });
    await advance(0);
    expect(resizes()).toEqual([[180, 36], [420, 196], [230, 36]]);
  });
});

describe('PillShell accessible names', () => {
  it.each([
    ['plain', {}, 'TORVEL. 09:05.'],
    ['running timer, notifications and a charging battery', {
      timer: { isActive: true, isComplete: false, isPaused: false, remainingSeconds: 754, label: 'Focus', progress: 0.5 },
      notifications: notifications({ live: [note(1), note(2)] }),
      battery: { hasBattery: true, percent: 57.4, isCharging: true },
    }, 'TORVEL. 09:05. Timer 12:34 remaining. 2 notifications. Battery 57%, charging.'],
    ['finished timer', {
      timer: { isActive: false, isComplete: true, isPaused: false, remainingSeconds: 0, label: 'Focus', progress: 0 },
    }, 'TORVEL. 09:05. Timer finished.'],
  ])('collapsed pill: %s', async (_name, props, expected) => {
    await renderShell(props);
    expect(screen.getByRole('button', { name: expected })).toHaveAttribute('aria-expanded', 'false');
  });

  it('names the marker with the brand', async () => {
    await renderShell({
      settings: pillSettings({ visibility_mode: 'hidden' }),
      appearance: pillAppearance({ brandDisplayName: 'Nova Desk', brandInitials: 'ND' }),
    });
    const marker = screen.getByRole('button', { name: 'Nova Desk, click to open' });
    await advance(800);
    expect(marker.style.width).toBe('64px');
    expect(marker.style.height).toBe('24px');
  });

  it('becomes a modal dialog with the brand when expanded', async () => {
    const { machine } = await renderShell({ appearance: pillAppearance({ brandDisplayName: 'Nova' }) });
    act(() => machine.expand());
    const dialog = screen.getByRole('dialog', { name: 'Nova Vaskelin - Expanded' });
    expect(dialog).toHaveAttribute('aria-expanded', 'true');
    expect(dialog).toHaveAttribute('aria-modal', 'true');
    expect(dialog).toHaveAttribute('tabindex', '-1');
  });

  it('names background contents with dots, at most three', async () => {
    const { machine } = await renderShell();
    act(() => {
      machine.setTimerAlert({ label: 'Focus', completedAt: 0 });
      machine.setMediaState({ title: 'Song' });
      machine.showNotification({ title: 'a' });
      machine.showNotification({ title: 'b' });
      machine.setTimerState({ label: 'Focus', totalSeconds: 60, remainingSeconds: 30, isPaused: false });
    });
    const names = screen.getAllByRole('img').map((dot) => dot.getAttribute('aria-label'));
    expect(names).toEqual(['Media playing', 'Notification pending', 'Notification pending']);
  });
});

describe('PillShell clock', () => {
  it('repaints the collapsed clock only when the minute changes', async () => {
    vi.setSystemTime(new Date(2025, 2, 1, 9, 5, 58));
    await renderShell();
    const surface = screen.getByRole('button');
    const centre = () => surface.textContent;
    expect(surface).toHaveAccessibleName('TORVEL. 09:05.');
    const texts = new Set<string | null>();
    for (let i = 0; i < 5; i += 1) {
      texts.add(centre());
      await advance(1000);
    }
    expect(surface).toHaveAccessibleName('TORVEL. 09:06.');
    expect([...texts].some((text) => text?.includes('09:06'))).toBe(true);
  });

  it('shows seconds in the expanded clock and the date line', async () => {
    const { machine } = await renderShell();
    act(() => machine.expand());
    await advance(1000);
    expect(screen.getByRole('timer', { name: 'Current time' })).toHaveTextContent(/^09:05:\d\d$/);
    expect(screen.getByText('Sat, Mar 1')).toBeInTheDocument();
  });
});

describe('incoming card', () => {
  it('opens the sending application by its id, or the notification when it has none', async () => {
    const live = [note(1, 'Mail', 'org.mail'), note(2, 'Chat')];
    const handlers = {
      get_platform_capabilities: () => ({ platform: 'linux', notifications: true }),
      activate_app_by_aumid: () => null,
      activate_notification: () => null,
    };
    const { host, rerender } = await renderShell(
      { notifications: notifications({ live, latest: live[0]!, phase: 'incoming' }) },
      { handlers },
    );
    fireEvent.click(screen.getByRole('button', { name: /Message 1/ }));
    await advance(0);
    rerender({ notifications: notifications({ live, latest: live[1]!, phase: 'incoming' }) });
    fireEvent.click(screen.getByRole('button', { name: /Message 2/ }));
    await advance(0);
    const activations = host.calls.filter((c) => c.cmd.startsWith('activate_'));
    expect(activations).toEqual([
      { cmd: 'activate_app_by_aumid', args: { aumid: 'org.mail' } },
      { cmd: 'activate_notification', args: { id: 2 } },
    ]);
  });

  it('clears the latest notification when dismissed', async () => {
    const clearLatest = vi.fn();
    await renderShell({ notifications: notifications({ live: [note(1)], latest: note(1), phase: 'incoming', clearLatest }) });
    fireEvent.click(screen.getByRole('button', { name: 'Dismiss notification' }));
    expect(clearLatest).toHaveBeenCalledTimes(1);
  });
});
