import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installTestHost } from '../bridge/testHost';
import { defaultSettings, mergeSettings } from './appSettings';
import { SettingsModel } from './settingsModel';
import { useSettings } from './useSettings';

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('mergeSettings', () => {
  it.each([
    ['nested objects merge key by key', { a: { x: 1, y: 2 }, b: 1 }, { a: { y: 3 } }, { a: { x: 1, y: 3 }, b: 1 }],
    ['undefined is skipped', { a: 1 }, { a: undefined }, { a: 1 }],
    ['null replaces a value', { a: { x: 1 } }, { a: null }, { a: null }],
    ['arrays replace, never merge', { a: [1, 2] }, { a: [3] }, { a: [3] }],
    ['a scalar override wins over an object', { a: { x: 1 } }, { a: 5 }, { a: 5 }],
    ['an object override wins over a scalar', { a: 5 }, { a: { x: 1 } }, { a: { x: 1 } }],
    ['a null override answers the base', { a: 1 }, null, { a: 1 }],
    ['a non-object base answers the override', [1], { a: 1 }, { a: 1 }],
  ])('%s', (_name, base, override, expected) => {
    expect(mergeSettings(base, override)).toEqual(expected);
  });

  it('keeps the other tabs when one tab is hidden and leaves the base untouched', () => {
    const base = defaultSettings();
    const merged = mergeSettings(base, { layout: { visible_tabs: { media: false } } });
    expect(merged.layout.visible_tabs).toEqual({ ...base.layout.visible_tabs, media: false });
    expect(merged.layout.idle_indicators).toBe(base.layout.idle_indicators);
    expect(base.layout.visible_tabs.media).toBe(true);
  });
});

describe('settings model', () => {
  it('merges the loaded record over the defaults and is loaded afterwards', async () => {
    installTestHost({ load_settings: () => ({ clock: { use_24_hour: false }, beta: true }) });
    const model = new SettingsModel();
    expect(model.isLoaded).toBe(false);
    await model.load();
    expect(model.isLoaded).toBe(true);
    expect(model.settings.clock).toEqual({ ...defaultSettings().clock, use_24_hour: false });
    expect(model.settings.appearance).toEqual(defaultSettings().appearance);
  });

  it('keeps the defaults and warns when loading fails', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    installTestHost({
      load_settings: () => {
        throw 'Permission denied (os error 13)';
      },
    });
    const model = new SettingsModel();
    await model.load();
    expect(model.isLoaded).toBe(true);
    expect(model.settings).toEqual(defaultSettings());
    expect(warn).toHaveBeenCalledWith('[useSettings] Failed to load settings; using defaults', 'Permission denied (os error 13)');
  });

  it('shows an update at once, saves the whole record, and reverts it when the save fails', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const saved: unknown[] = [];
    const host = installTestHost({
      save_settings: (args: { settings: unknown }) => {
        saved.push(args.settings);
      },
    });
    const model = new SettingsModel();
    const first = model.update({ clock: { show_seconds: false } });
    expect(model.settings.clock.show_seconds).toBe(false);
    await first;
    expect(saved).toEqual([mergeSettings(defaultSettings(), { clock: { show_seconds: false } })]);

    host.setHandler('save_settings', () => {
      throw 'Is a directory (os error 21)';
    });
    const failing = model.update({ layout: { visible_tabs: { media: false } } });
    expect(model.settings.layout.visible_tabs.media).toBe(false);
    await expect(failing).rejects.toBe('Is a directory (os error 21)');
    expect(model.settings.layout.visible_tabs.media).toBe(true);
    expect(model.settings.clock.show_seconds).toBe(false);
    expect(warn).toHaveBeenCalledWith('[useSettings] Failed to save settings; reverting', 'Is a directory (os error 21)');
  });

  it('writes an appearance stored while an update waited, not the one the update started from', async () => {
    let file = defaultSettings();
    const saved: Array<{ appearance: { mode: string }; clock: { show_date: boolean } }> = [];
    installTestHost({
      load_settings: () => file,
      save_settings: (args: { settings: ReturnType<typeof defaultSettings> }) => {
        file = args.settings;
        saved.push(args.settings);
      },
    });
    const model = new SettingsModel();
    await model.load();
    const storing = model.changeAppearance((stored) => ({ ...stored!, mode: 'notch' }));
    await model.update({ clock: { show_date: false } });
    await expect(storing).resolves.toBe(true);
    expect(saved.map((record) => [record.appearance.mode, record.clock.show_date])).toEqual([
      ['notch', true],
      ['notch', false],
    ]);
    expect(model.settings.appearance.mode).toBe('notch');
  });
});

describe('useSettings', () => {
  it('loads on mount and re-renders with updates', async () => {
    installTestHost({
      load_settings: () => ({ appearance: { opacity: 50 } }),
      save_settings: () => null,
    });
    const { result } = renderHook(() => useSettings());
    expect(result.current.isLoaded).toBe(false);
    await act(async () => {
      await vi.runAllTimersAsync();
    });
    expect(result.current.isLoaded).toBe(true);
    expect(result.current.settings.appearance.opacity).toBe(50);
    await act(() => result.current.update({ behavior: { visibility_mode: 'hidden' } }));
    expect(result.current.settings.behavior.visibility_mode).toBe('hidden');
  });
});
