import { afterEach, describe, expect, it, vi } from 'vitest';
import { createSettingsPanelHandlers, type SettingsPanelHandlers } from '../../settings';

afterEach(() => {
  vi.restoreAllMocks();
});

const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('settings tab handlers', () => {
  it.each<[string, (h: SettingsPanelHandlers) => void, unknown, string]>([
    ['layout', (h) => h.onLayoutChange({ visible_tabs: { media: false } }), { layout: { visible_tabs: { media: false } } }, 'layout change'],
    ['behaviour', (h) => h.onBehaviorChange({ visibility_mode: 'hidden' }), { behavior: { visibility_mode: 'hidden' } }, 'visibility behavior change'],
    ['clock', (h) => h.onClockChange({ show_date: false }), { clock: { show_date: false } }, 'clock settings change'],
    ['animation speed', (h) => h.onAnimationSpeedChange(1.5), { motion: { animation_speed: 1.5 } }, 'animation speed change'],
  ])('sends the %s change as a partial record and logs its label when it fails', async (_name, change, partial, label) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const update = vi.fn(() => Promise.reject(new Error('save refused')));
    change(createSettingsPanelHandlers({ update, autostart: { isEnabled: false, setEnabled: vi.fn() } }));
    expect(update).toHaveBeenCalledWith(partial);
    await flush();
    expect(warn).toHaveBeenCalledWith(`[ui] ${label} failed`, expect.any(Error));
  });

  it.each([
    [false, true],
    [true, false],
  ])('turns start at log-in from %s to %s and logs a failure as "autostart toggle failed"', async (now, next) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const setEnabled = vi.fn(() => Promise.reject('no autostart folder'));
    createSettingsPanelHandlers({ update: vi.fn(), autostart: { isEnabled: now, setEnabled } }).onToggleAutostart();
    expect(setEnabled).toHaveBeenCalledWith(next);
    await flush();
    expect(warn).toHaveBeenCalledWith('[ui] autostart toggle failed', 'no autostart folder');
  });
});
