import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installTestHost } from '../bridge/testHost';
import { type AppSettings, defaultSettings, mergeSettings, SettingsModel } from '../settings';
import { AlbumAccentTracker, AppearanceEditor, type AppearanceState, defaultAppearance, useAppearance } from './index';

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

// A host whose settings file lives in memory, as the host stores it.
function settingsHost(initial: unknown = {}) {
  let file: AppSettings = mergeSettings(defaultSettings(), initial);
  const host = installTestHost({
    load_settings: () => file,
    save_settings: (args: { settings: AppSettings }) => {
      file = mergeSettings(defaultSettings(), args.settings);
      return null;
    },
  });
  return { host, file: () => file };
}

describe('start-up load', () => {
  it.each<[string, Record<string, string>, Partial<AppearanceState> | null, string[]]>([
    ['pill mode only', { 'torvel-pill-mode': 'notch' }, { mode: 'notch' }, []],
    [
      'an old appearance record, unknown and mistyped fields left out',
      { 'torvel-appearance': JSON.stringify({ opacity: 70, brandName: 'Old', junk: 1, accentColor: 5 }), 'torvel-pill-mode': 'notch' },
      { opacity: 70, brandName: 'Old' },
      [],
    ],
    ['an old value that is not JSON stays and is ignored', { 'torvel-appearance': '{oops', 'torvel-pill-mode': 'notch' }, null,
      ['torvel-appearance', 'torvel-pill-mode']],
    ['a pill mode that is neither island nor notch', { 'torvel-pill-mode': 'floating' }, null, ['torvel-pill-mode']],
  ])('migrates %s once', async (_name, stored, expected, keysLeft) => {
    for (const [key, value] of Object.entries(stored)) window.localStorage.setItem(key, value);
    const { host, file } = settingsHost({ clock: { show_seconds: false } });
    const editor = new AppearanceEditor(new SettingsModel());
    await editor.load();
    expect(editor.isLoaded).toBe(true);
    expect(editor.saved).toEqual({ ...defaultAppearance(), ...(expected ?? {}) });
    expect(host.calls.map((call) => call.cmd)).toEqual(expected ? ['load_settings', 'save_settings'] : ['load_settings']);
    expect(file().appearance.mode).toBe(expected?.mode ?? 'island');
    expect(file().clock.show_seconds).toBe(false);
    expect(Object.keys(stored).filter((key) => window.localStorage.getItem(key) !== null)).toEqual(keysLeft);
  });

  it('keeps the old keys for the next start when writing them to the file fails', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    window.localStorage.setItem('torvel-pill-mode', 'notch');
    installTestHost({
      load_settings: () => mergeSettings(defaultSettings(), { appearance: { opacity: 60 } }),
      save_settings: () => {
        throw 'No space left on device (os error 28)';
      },
    });
    const editor = new AppearanceEditor(new SettingsModel());
    await editor.load();
    expect(editor.isLoaded).toBe(true);
    expect(editor.saved).toEqual({ ...defaultAppearance(), opacity: 60 });
    expect(window.localStorage.getItem('torvel-pill-mode')).toBe('notch');
    expect(warn).toHaveBeenCalledWith('[useAppearance] Failed to load appearance settings', 'No space left on device (os error 28)');
  });
});

describe('editing', () => {
  it('saves the draft into the re-read record and shows it at once', async () => {
    const { file } = settingsHost({ timer: { last_custom_minutes: 50 } });
    const editor = new AppearanceEditor(new SettingsModel());
    await editor.load();
    editor.updateDraft({ opacity: 40 });
    expect(editor.isEditing).toBe(false);
    editor.startEditing();
    editor.selectPreset('zentobrix');
    editor.updateDraft({ opacity: 40 });
    expect(editor.active).toMatchObject({ themePreset: 'zentobrix', brandName: 'Zento Brix', opacity: 40 });
    expect(editor.saved.themePreset).toBe('torvel');
    const saving = editor.save();
    expect([editor.isEditing, editor.saved.opacity]).toEqual([false, 40]);
    await saving;
    expect(file().appearance).toMatchObject({ theme_preset: 'zentobrix', opacity: 40, accent_color: '#67E8F9' });
    expect(file().timer.last_custom_minutes).toBe(50);
  });

  it('keeps the draft and the previous look when saving fails, and restores the look when a reset fails', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const { host } = settingsHost({ appearance: { opacity: 80 } });
    const editor = new AppearanceEditor(new SettingsModel());
    await editor.load();
    host.setHandler('save_settings', () => {
      throw 'Read-only file system (os error 30)';
    });

    editor.startEditing();
    editor.updateDraft({ mode: 'notch' });
    await expect(editor.save()).rejects.toBe('Read-only file system (os error 30)');
    expect(editor.isEditing).toBe(true);
    expect(editor.active.mode).toBe('notch');
    expect(editor.saved.mode).toBe('island');
    expect(warn).toHaveBeenLastCalledWith('[useAppearance] Failed to save appearance', 'Read-only file system (os error 30)');

    editor.discard();
    await expect(editor.reset()).rejects.toBe('Read-only file system (os error 30)');
    expect(editor.saved.opacity).toBe(80);
    expect(warn).toHaveBeenLastCalledWith('[useAppearance] Failed to reset appearance', 'Read-only file system (os error 30)');
  });

  it('stores through the settings model, so a later update does not write the old look back', async () => {
    const { file } = settingsHost();
    const settings = new SettingsModel();
    await settings.load();
    const editor = new AppearanceEditor(settings);
    await editor.load();
    editor.startEditing();
    editor.updateDraft({ accentColor: '#22C55E' });
    await editor.save();
    await settings.update({ clock: { use_24_hour: false } });
    expect([file().appearance.accent_color, file().clock.use_24_hour]).toEqual(['#22C55E', false]);

    await editor.reset();
    await settings.update({ clock: { use_24_hour: true } });
    expect(file().appearance.accent_color).toBe('#EB0028');
  });
});

describe('album accent', () => {
  it('asks on each track change, keeps only the latest answer and keeps the previous colour on failure', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const answers: Array<(value: unknown) => void> = [];
    const host = installTestHost({
      extract_accent_color: () => new Promise((resolve) => answers.push(resolve)),
    });
    const seen: Array<string | null> = [];
    const tracker = new AlbumAccentTracker((accent) => seen.push(accent));
    const media = (title: string) => ({ useAlbumAccent: true, media: { title, artist: 'Band' } });

    tracker.update(media('One'));
    tracker.update(media('One'));
    tracker.update(media('Two'));
    answers[1]({ r: 16, g: 32, b: 255 });
    answers[0]({ r: 1, g: 2, b: 3 });
    await vi.runAllTimersAsync();
    expect(tracker.accent).toBe('#1020ff');

    host.setHandler('extract_accent_color', () => {
      throw 'No album art';
    });
    tracker.update(media('Three'));
    await vi.runAllTimersAsync();
    expect(tracker.accent).toBe('#1020ff');

    tracker.update({ useAlbumAccent: false, media: { title: 'Three', artist: 'Band' } });
    expect(tracker.accent).toBeNull();
    expect(seen).toEqual(['#1020ff', null]);
    expect(host.calls.filter((call) => call.cmd === 'extract_accent_color')).toHaveLength(3);
    tracker.dispose();
  });
});

describe('useAppearance', () => {
  it('loads once and resolves the look with the album accent', async () => {
    const { host } = settingsHost({ appearance: { opacity: 30, brand_name: 'Night Owl' } });
    host.setHandler('extract_accent_color', () => ({ r: 255, g: 0, b: 0 }));
    const settings = new SettingsModel();
    const { result } = renderHook(() => useAppearance({ settings, media: { title: 'Song', artist: 'Band' } }));
    await act(async () => {
      await vi.runAllTimersAsync();
    });
    expect(result.current.isLoaded).toBe(true);
    expect(result.current.resolved).toMatchObject({
      mode: 'island',
      brandDisplayName: 'Night Owl',
      brandInitials: 'NO',
      effectiveAccent: '#ff0000',
      tokens: { surfacePrimary: 'rgba(20, 20, 22, 0.3)', accentGradient: '#ff0000' },
    });
  });
});
