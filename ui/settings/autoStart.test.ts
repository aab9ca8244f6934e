import { afterEach, describe, expect, it, vi } from 'vitest';
import { installTestHost } from '../bridge/testHost';
import { AutoStartModel } from './autoStart';
import { createSettingsPanelHandlers } from './settingsHandlers';

afterEach(() => vi.restoreAllMocks());

async function started(model: AutoStartModel): Promise<AutoStartModel> {
  model.start();
  await vi.waitFor(() => expect(model.state.isLoading).toBe(false));
  return model;
}

describe('autostart model', () => {
  it('reads the entry at start and follows a change through a fresh check', async () => {
    let entry = true;
    const host = installTestHost({
      check_autostart_enabled: () => entry,
      set_autostart_enabled: ({ enabled }: { enabled: boolean }) => {
        entry = enabled;
      },
    });
    const model = new AutoStartModel();
    expect(model.state).toEqual({ isEnabled: false, isLoading: true });
    await started(model);
    expect(model.state.isEnabled).toBe(true);

    const change = model.setEnabled(false);
    expect(model.state.isLoading).toBe(true);
    await change;
    expect(model.state).toEqual({ isEnabled: false, isLoading: false });
    expect(host.calls.map((call) => call.cmd)).toEqual([
      'check_autostart_enabled',
      'set_autostart_enabled',
      'check_autostart_enabled',
    ]);
    host.uninstall();
  });

  it('keeps the flag off and warns when the first check fails', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const host = installTestHost({ check_autostart_enabled: () => Promise.reject('Failed to check autostart status: x') });
    const model = await started(new AutoStartModel());
    expect(model.state).toEqual({ isEnabled: false, isLoading: false });
    expect(warn).toHaveBeenCalledWith('[useAutoStart] Failed to check autostart status', 'Failed to check autostart status: x');
    host.uninstall();
  });

  it.each([
    ['the switch', { set: () => Promise.reject('Failed to enable autostart: denied'), check: (): unknown => false }],
    ['the check afterwards', { set: (): unknown => null, check: (): unknown => Promise.reject('Failed to check autostart status: gone') }],
  ] as Array<[string, { set: () => unknown; check: () => unknown }]>)('passes a failure of %s on and leaves the flag as it was', async (_label, answers) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    let checks = 0;
    const host = installTestHost({
      // The first check (at start) answers off; later ones follow the case.
      check_autostart_enabled: () => (checks++ === 0 ? false : answers.check()),
      set_autostart_enabled: answers.set,
    });
    const model = await started(new AutoStartModel());
    await expect(model.setEnabled(true)).rejects.toMatch(/^Failed to/);
    expect(model.state).toEqual({ isEnabled: false, isLoading: false });
    expect(warn).toHaveBeenCalledWith('[useAutoStart] Failed to change autostart setting', expect.stringMatching(/^Failed to/));
    host.uninstall();
  });

  it('takes the requested value when no host answers', async () => {
    const model = await started(new AutoStartModel());
    await model.setEnabled(true);
    expect(model.state).toEqual({ isEnabled: true, isLoading: false });
    await model.refresh();
    expect(model.state).toEqual({ isEnabled: true, isLoading: false });
  });
});

describe('settings panel handlers', () => {
  it.each([
    ['onToggleAutostart', 'autostart toggle'],
    ['onLayoutChange', 'layout change'],
    ['onBehaviorChange', 'visibility behavior change'],
    ['onClockChange', 'clock settings change'],
    ['onAnimationSpeedChange', 'animation speed change'],
  ] as const)('%s logs "%s failed" when its update fails', async (handler, label) => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const failure = new Error('disk full');
    const handlers = createSettingsPanelHandlers({
      update: () => Promise.reject(failure),
      autostart: { isEnabled: false, setEnabled: () => Promise.reject(failure) },
    });
    (handlers[handler] as (value?: unknown) => void)({});
    await vi.waitFor(() => expect(warn).toHaveBeenCalledWith(`[ui] ${label} failed`, failure));
  });

  it('sends each change as the partial group it belongs to', () => {
    const update = vi.fn(() => Promise.resolve());
    const setEnabled = vi.fn(() => Promise.resolve());
    const handlers = createSettingsPanelHandlers({ update, autostart: { isEnabled: true, setEnabled } });
    handlers.onToggleAutostart();
    handlers.onLayoutChange({ idle_indicators: { battery: false } });
    handlers.onBehaviorChange({ visibility_mode: 'hidden' });
    handlers.onClockChange({ show_date: false });
    handlers.onAnimationSpeedChange(1.5);
    expect(setEnabled).toHaveBeenCalledWith(false);
    expect(update.mock.calls).toEqual([
      [{ layout: { idle_indicators: { battery: false } } }],
      [{ behavior: { visibility_mode: 'hidden' } }],
      [{ clock: { show_date: false } }],
      [{ motion: { animation_speed: 1.5 } }],
    ]);
  });
});
