import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installTestHost, type TestHost } from '../bridge/testHost';
import { type AppSettings, defaultSettings } from './appSettings';
import type { LogoEnvironment } from './logoEncoding';
import { SettingsHarness, type HarnessProps } from './testing/SettingsHarness';

const settle = () => act(() => vi.advanceTimersByTimeAsync(0));

let host: TestHost;
let stored: AppSettings;
let saves: AppSettings[];

beforeEach(() => {
  vi.useFakeTimers();
  stored = defaultSettings();
  saves = [];
  host = installTestHost({
    load_settings: () => stored,
    save_settings: ({ settings }: { settings: AppSettings }) => {
      stored = settings;
      saves.push(settings);
    },
    check_autostart_enabled: () => false,
    list_monitors: () => [{ name: 'DUMMY0', primary: true, width: 1920, height: 1080 }],
  });
});

afterEach(() => {
  host.assertNoUnexpectedCalls();
  host.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const preview = () => screen.getByRole('status', { name: 'pill preview' }).textContent;

async function openAppearance(props: HarnessProps = {}) {
  const view = render(<SettingsHarness {...props} />);
  await settle();
  fireEvent.click(screen.getByRole('button', { name: 'Open appearance settings' }));
  await settle();
  return view;
}

describe('appearance settings', () => {
  it('summarises the look on the entry, naming a colour outside the table "Custom"', async () => {
    stored = { ...defaultSettings(), appearance: { ...defaultSettings().appearance, accent_color: '#123456', opacity: 70, mode: 'notch' } };
    render(<SettingsHarness />);
    await settle();
    expect(screen.getByRole('button', { name: 'Open appearance settings' })).toHaveTextContent('Notch · Custom · 70%');
    fireEvent.click(screen.getByRole('button', { name: 'Open appearance settings' }));
    await settle();
    // No swatch is marked as the current one.
    for (const name of ['Red', 'Blue', 'Green', 'Purple', 'Orange', 'Cyan', 'Pink', 'White']) {
      expect(screen.getByRole('button', { name: `${name} accent color` })).toHaveAttribute('aria-pressed', 'false');
    }
  });

  it('previews every edit on the pill, and Back puts the previous look back without saving', async () => {
    await openAppearance();
    expect(preview()).toBe('island #EB0028 94 TORVEL');

    fireEvent.click(screen.getByRole('button', { name: 'Switch pill style to Notch' }));
    fireEvent.click(screen.getByRole('button', { name: 'Blue accent color' }));
    fireEvent.change(screen.getByRole('slider', { name: 'Pill transparency' }), { target: { value: '55' } });
    fireEvent.change(screen.getByRole('textbox', { name: 'Brand name' }), { target: { value: 'Aurora' } });
    await settle();
    expect(preview()).toBe('notch #3B82F6 55 Aurora');
    expect(screen.getByText('55%')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Blue accent color' })).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByRole('button', { name: 'Red accent color' })).toHaveAttribute('aria-pressed', 'false');

    fireEvent.click(screen.getByRole('button', { name: 'Back to settings' }));
    await settle();
    expect(preview()).toBe('island #EB0028 94 TORVEL');
    expect(screen.getByRole('button', { name: 'Open appearance settings' })).toHaveTextContent('Island · Red · 94%');
    expect(saves).toEqual([]);
  });

  it('chooses a theme preset with its accent and brand name', async () => {
    await openAppearance();
    const zentobrix = screen.getByRole('button', { name: 'Theme 2 · Zento Brix' });
    expect(zentobrix).toHaveAttribute('aria-pressed', 'false');
    fireEvent.click(zentobrix);
    await settle();
    expect(preview()).toBe('island #67E8F9 94 Zento Brix');
    expect(zentobrix).toHaveAttribute('aria-pressed', 'true');
    expect(screen.getByRole('textbox', { name: 'Brand name' })).toHaveValue('Zento Brix');
    // The preset turned the album accent off.
    expect(screen.getByRole('button', { name: 'Enable album art accent' })).toHaveAttribute('aria-pressed', 'false');
  });

  it('Save stores the draft and returns to the main view', async () => {
    await openAppearance();
    fireEvent.click(screen.getByRole('button', { name: 'Disable album art accent' }));
    fireEvent.click(screen.getByRole('button', { name: 'Switch pill style to Notch' }));
    await settle();
    fireEvent.click(screen.getByRole('button', { name: 'Save appearance settings' }));
    await settle();
    expect(screen.getByRole('button', { name: 'Open appearance settings' })).toBeInTheDocument();
    expect(saves.at(-1)?.appearance).toEqual({ ...defaultSettings().appearance, mode: 'notch', use_album_accent: false });
    expect(preview()).toBe('notch #EB0028 94 TORVEL');
  });

  it('Reset to Default stores the default look', async () => {
    stored = { ...defaultSettings(), appearance: { ...defaultSettings().appearance, mode: 'notch', opacity: 40 } };
    await openAppearance();
    fireEvent.click(screen.getByRole('button', { name: 'Reset appearance settings to default' }));
    await settle();
    expect(saves.at(-1)?.appearance).toEqual(defaultSettings().appearance);
    expect(preview()).toBe('island #EB0028 94 TORVEL');
    expect(screen.getByRole('button', { name: 'Open appearance settings' })).toBeInTheDocument();
  });

  it('logs a failed save with its label', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    host.setHandler('save_settings', () => Promise.reject('Failed to write settings: disk full'));
    await openAppearance();
    fireEvent.click(screen.getByRole('button', { name: 'Save appearance settings' }));
    await settle();
    expect(warn).toHaveBeenCalledWith('[ui] appearance save failed', 'Failed to write settings: disk full');
  });

  it('changes the animation speed at once, outside the draft', async () => {
    const updates: unknown[] = [];
    await openAppearance({ onUpdate: (partial) => updates.push(partial) });
    expect(screen.getByRole('button', { name: 'Set animation speed to 1x' })).toHaveAttribute('aria-pressed', 'true');
    fireEvent.click(screen.getByRole('button', { name: 'Set animation speed to 1.5x' }));
    await settle();
    expect(updates).toEqual([{ motion: { animation_speed: 1.5 } }]);
    expect(screen.getByRole('button', { name: 'Set animation speed to 1.5x' })).toHaveAttribute('aria-pressed', 'true');
    fireEvent.click(screen.getByRole('button', { name: 'Back to settings' }));
    await settle();
    expect(updates).toHaveLength(1);
  });

  it('removing the panel drops the unsaved draft', async () => {
    const view = await openAppearance();
    fireEvent.click(screen.getByRole('button', { name: 'Switch pill style to Notch' }));
    await settle();
    expect(preview()).toBe('notch #EB0028 94 TORVEL');
    view.rerender(<SettingsHarness showPanel={false} />);
    await settle();
    expect(preview()).toBe('island #EB0028 94 TORVEL');
    // Shown again, the tab starts on its main view.
    view.rerender(<SettingsHarness />);
    await settle();
    expect(screen.getByRole('button', { name: 'Open appearance settings' })).toBeInTheDocument();
  });
});

describe('appearance settings, website', () => {
  it('shows a failure until the next attempt succeeds', async () => {
    let fail = true;
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    host.setHandler('open_zentobrix_website', () => (fail ? Promise.reject('Could not open Zento Brix website (31)') : null));
    await openAppearance();
    const button = screen.getByRole('button', { name: 'Open Zento Brix website' });
    fireEvent.click(button);
    await settle();
    expect(screen.getByText('Could not open website')).toBeInTheDocument();
    fail = false;
    fireEvent.click(button);
    await settle();
    expect(screen.queryByText('Could not open website')).toBeNull();
    expect(host.calls.filter((call) => call.cmd === 'open_zentobrix_website')).toHaveLength(2);
  });
});

describe('appearance settings, logo', () => {
  function environment(): LogoEnvironment & { reads: number } {
    const env = {
      reads: 0,
      readAsDataUrl: async () => {
        env.reads += 1;
        return 'data:image/png;base64,AAAA';
      },
      decodeImage: async () => ({ width: 1024, height: 512, source: {} as CanvasImageSource }),
      createSurface: () => ({ draw: () => undefined, toDataURL: (type: string) => `data:${type};base64,T0s=` }),
    };
    return env;
  }

  function choose(file: File) {
    const input = screen.getByLabelText('Logo') as HTMLInputElement;
    Object.defineProperty(input, 'files', { configurable: true, value: [file] });
    fireEvent.change(input);
  }

  it('sets the encoded logo on the draft, encodes the same file again when chosen again, and removes it', async () => {
    const env = environment();
    await openAppearance({ panel: { logoEnvironment: env } });
    const png = new File([new Uint8Array(10)], 'logo.png', { type: 'image/png' });
    expect(screen.queryByRole('button', { name: 'Remove logo' })).toBeNull();
    choose(png);
    await settle();
    choose(png);
    await settle();
    expect(env.reads).toBe(2);
    expect(screen.getByRole('button', { name: 'Remove logo' })).toHaveAttribute('title', 'Remove logo');
    expect(document.querySelector('.appearance-view__logo-preview img')).toHaveAttribute('src', 'data:image/webp;base64,T0s=');
    fireEvent.click(screen.getByRole('button', { name: 'Remove logo' }));
    await settle();
    expect(screen.queryByRole('button', { name: 'Remove logo' })).toBeNull();
    expect(screen.getByText('T', { selector: '.appearance-view__logo-preview' })).toBeInTheDocument();
  });

  it.each([
    ['a GIF', new File([new Uint8Array(10)], 'logo.gif', { type: 'image/gif' }), 0],
    ['a file one byte over 2 MB', new File([new Uint8Array(2 * 1024 * 1024 + 1)], 'big.png', { type: 'image/png' }), 0],
  ])('refuses %s unread and says "Could not load logo"', async (_label, file, reads) => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const env = environment();
    await openAppearance({ panel: { logoEnvironment: env } });
    choose(file);
    await settle();
    expect(env.reads).toBe(reads);
    expect(screen.getByText('Could not load logo')).toBeInTheDocument();
    // A good file afterwards clears the message.
    choose(new File([new Uint8Array(10)], 'logo.webp', { type: 'image/webp' }));
    await settle();
    expect(screen.queryByText('Could not load logo')).toBeNull();
  });

  it('keeps the previous logo when a new one cannot be decoded', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const env = environment();
    await openAppearance({ panel: { logoEnvironment: env } });
    choose(new File([new Uint8Array(10)], 'logo.png', { type: 'image/png' }));
    await settle();
    env.decodeImage = () => Promise.reject(new Error('corrupt'));
    choose(new File([new Uint8Array(10)], 'broken.png', { type: 'image/png' }));
    await settle();
    expect(screen.getByText('Could not load logo')).toBeInTheDocument();
    expect(screen.getByRole('button', { name: 'Remove logo' })).toBeInTheDocument();
  });
});
