import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installTestHost, type TestHost } from '../bridge/testHost';
import { Localizer, turkishText } from '../i18n';
import { visibleTabs } from '../pill';
import { type AppSettings, defaultSettings } from './appSettings';
import type { SettingsPanelProps } from './SettingsPanel';
import { SettingsHarness } from './testing/SettingsHarness';

const settle = () => act(() => vi.advanceTimersByTimeAsync(0));

let host: TestHost;
let autostartEntry = false;

beforeEach(() => {
  vi.useFakeTimers();
  autostartEntry = false;
  let stored: AppSettings = defaultSettings();
  host = installTestHost({
    load_settings: () => stored,
    save_settings: ({ settings }: { settings: AppSettings }) => {
      stored = settings;
    },
    check_autostart_enabled: () => autostartEntry,
    list_monitors: () => [
      { name: 'DUMMY0', primary: true, width: 1920, height: 1080 },
      { name: 'HDMI-1', primary: false, width: 2560, height: 1440 },
    ],
    set_autostart_enabled: ({ enabled }: { enabled: boolean }) => {
      autostartEntry = enabled;
    },
  });
});

afterEach(() => {
  host.assertNoUnexpectedCalls();
  host.uninstall();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function record(): AppSettings {
  return JSON.parse(screen.getByRole('status', { name: 'settings record' }).textContent ?? '{}') as AppSettings;
}

async function renderHarness(props: Parameters<typeof SettingsHarness>[0] = {}) {
  const view = render(<SettingsHarness {...props} />);
  await settle();
  return view;
}

describe('settings panel, layout', () => {
  it.each([
    ['Hide Timer tab', 'Show Timer tab', 'visible_tabs', 'timer'],
    ['Hide Media tab', 'Show Media tab', 'visible_tabs', 'media'],
    ['Hide Notifications tab', 'Show Notifications tab', 'visible_tabs', 'notifications'],
    ['Hide Prism AI tab', 'Show Prism AI tab', 'visible_tabs', 'prism'],
    ['Hide Productivity tab', 'Show Productivity tab', 'visible_tabs', 'productivity'],
    ['Hide Media idle indicator', 'Show Media idle indicator', 'idle_indicators', 'media'],
    ['Hide Battery idle indicator', 'Show Battery idle indicator', 'idle_indicators', 'battery'],
    ['Hide Notifications idle indicator', 'Show Notifications idle indicator', 'idle_indicators', 'notifications'],
  ] as const)('"%s" sends its group with only that switch flipped', async (hide, show, group, key) => {
    const updates: unknown[] = [];
    await renderHarness({ onUpdate: (partial) => updates.push(partial) });
    const before = record().layout;
    expect(screen.getByRole('button', { name: hide })).toHaveAttribute('aria-pressed', 'true');
    fireEvent.click(screen.getByRole('button', { name: hide }));
    await settle();
    const expected = structuredClone(before);
    (expected[group] as unknown as Record<string, boolean>)[key] = false;
    expect(updates).toEqual([{ layout: { [group]: expected[group] } }]);
    expect(record().layout).toEqual(expected);
    expect(screen.getByRole('button', { name: show })).toHaveAttribute('aria-pressed', 'false');
  });

  it('with every tab switched off only "settings" is left, and Reset layout brings them all back', async () => {
    await renderHarness({ initial: { layout: { idle_indicators: { media: false } } } });
    for (const name of ['Timer', 'Media', 'Notifications', 'Prism AI', 'Productivity']) {
      fireEvent.click(screen.getByRole('button', { name: `Hide ${name} tab` }));
      await settle();
    }
    expect(visibleTabs(record().layout.visible_tabs).map((tab) => tab.id)).toEqual(['settings']);
    expect(screen.queryByRole('button', { name: /settings tab/i })).toBeNull();

    fireEvent.click(screen.getByRole('button', { name: 'Reset layout' }));
    await settle();
    expect(record().layout).toEqual(defaultSettings().layout);
    expect(visibleTabs(record().layout.visible_tabs)).toHaveLength(6);
  });
});

describe('settings panel, behaviour and clock', () => {
  it.each([
    ['Panel behavior', 'Minimize to TORVEL marker', (s: AppSettings) => s.behavior.visibility_mode, 'hidden'],
    ['Panel behavior', 'Keep panel open', (s: AppSettings) => s.behavior.visibility_mode, 'always_open'],
    ['Time format', '12-hour', (s: AppSettings) => s.clock.use_24_hour, false],
  ] as const)('the %s choice "%s" is stored', async (group, option, read, expected) => {
    await renderHarness();
    const choice = screen.getByRole('radiogroup', { name: group });
    fireEvent.click(within(choice).getByRole('radio', { name: option }));
    await settle();
    expect(read(record())).toBe(expected);
    expect(within(choice).getByRole('radio', { name: option })).toHaveAttribute('aria-checked', 'true');
  });

  it.each([
    ['Monitor with the pointer', { display: 'pointer', display_name: '' }],
    ['HDMI-1', { display: 'named', display_name: 'HDMI-1' }],
    ['Primary monitor', { display: 'primary', display_name: '' }],
  ] as const)('the display choice "%s" is stored', async (option, expected) => {
    await renderHarness({ initial: { behavior: { display: 'named', display_name: 'DUMMY0' } } });
    const choice = screen.getByRole('radiogroup', { name: 'Display' });
    fireEvent.click(within(choice).getByRole('radio', { name: option }));
    await settle();
    expect(record().behavior).toMatchObject(expected);
    expect(within(choice).getByRole('radio', { name: option })).toHaveAttribute('aria-checked', 'true');
  });

  it('keeps a chosen monitor that is not connected listed, and checked', async () => {
    await renderHarness({ initial: { behavior: { display: 'named', display_name: 'DP-2' } } });
    const choice = screen.getByRole('radiogroup', { name: 'Display' });
    expect(within(choice).getAllByRole('radio').map((radio) => radio.textContent)).toEqual([
      'Primary monitor',
      'Monitor with the pointer',
      'DUMMY0',
      'HDMI-1',
      'DP-2 (not connected)',
    ]);
    expect(within(choice).getByRole('radio', { name: 'DP-2 (not connected)' })).toHaveAttribute('aria-checked', 'true');
  });

  it('arrow keys move the panel behaviour choice', async () => {
    await renderHarness({ initial: { behavior: { visibility_mode: 'always_open' } } });
    const choice = screen.getByRole('radiogroup', { name: 'Panel behavior' });
    fireEvent.keyDown(within(choice).getByRole('radio', { name: 'Keep panel open' }), { key: 'ArrowDown' });
    await settle();
    expect(record().behavior.visibility_mode).toBe('auto');
  });

  it.each([
    ['Show clock in expanded panel', 'show_expanded_clock'],
    ['Show seconds', 'show_seconds'],
    ['Show date', 'show_date'],
  ] as const)('"%s" flips only its own field by click, Enter and Space', async (label, field) => {
    await renderHarness();
    const toggle = () => screen.getByRole('button', { name: new RegExp(`^${label}: `) });
    expect(toggle()).toHaveAccessibleName(`${label}: enabled`);
    fireEvent.click(toggle());
    await settle();
    expect(record().clock).toEqual({ ...defaultSettings().clock, [field]: false });
    expect(toggle()).toHaveAccessibleName(`${label}: disabled`);
    expect(toggle()).toHaveAttribute('aria-pressed', 'false');
    fireEvent.keyDown(toggle(), { key: 'Enter' });
    await settle();
    expect(record().clock[field]).toBe(true);
    fireEvent.keyDown(toggle(), { key: ' ' });
    await settle();
    expect(record().clock[field]).toBe(false);
  });

  it('the language choice changes every text at once', async () => {
    render(
      <Localizer>
        <SettingsHarness />
      </Localizer>,
    );
    await settle();
    fireEvent.click(screen.getByRole('radio', { name: 'Türkçe' }));
    await settle();
    expect(window.localStorage.getItem('torvel_language')).toBe('tr');
    expect(screen.getByRole('radio', { name: 'Türkçe' })).toHaveAttribute('aria-checked', 'true');
    expect(turkishText('Panel behavior')).not.toBe('Panel behavior');
    expect(screen.getByRole('radiogroup', { name: turkishText('Panel behavior') })).toBeInTheDocument();
    expect(screen.getByRole('button', { name: turkishText('Open appearance settings') })).toHaveTextContent('Ada · ');
  });
});

describe('settings panel, system controls', () => {
  const sessions = [
    { processId: 11, name: 'Player' },
    { processId: 12, name: 'Browser' },
  ];

  it('places the system views under their headings and opens the mixer with its rows', async () => {
    await renderHarness({
      panel: {
        systemMonitor: <div role="group" aria-label="System monitor" />,
        outputDevices: <div>output picker</div>,
        volumeSlider: <div>volume slider</div>,
        brightnessSlider: <div>brightness slider</div>,
        audioSessions: sessions,
        renderSessionRow: (session) => <span>{`row ${session.name}`}</span>,
      },
    });
    expect(within(screen.getByRole('region', { name: 'Output' })).getByText('output picker')).toBeInTheDocument();
    expect(within(screen.getByRole('region', { name: 'Volume' })).getByText('volume slider')).toBeInTheDocument();
    expect(within(screen.getByRole('region', { name: 'Brightness' })).getByText('brightness slider')).toBeInTheDocument();
    // The monitor comes first in the tab.
    const monitor = screen.getByRole('group', { name: 'System monitor' });
    expect(monitor.compareDocumentPosition(screen.getByRole('button', { name: 'Open appearance settings' }))).toBe(
      Node.DOCUMENT_POSITION_FOLLOWING,
    );

    const mixer = screen.getByRole('button', { name: 'Show per-app mixer' });
    expect(mixer).toHaveTextContent('Mixer (2)');
    expect(mixer).toHaveAttribute('aria-expanded', 'false');
    expect(screen.queryByText('App Volumes')).toBeNull();
    fireEvent.click(mixer);
    await settle();
    expect(screen.getByRole('button', { name: 'Hide per-app mixer' })).toHaveAttribute('aria-expanded', 'true');
    expect(screen.getByText('App Volumes')).toBeInTheDocument();
    expect(screen.getByText('row Player')).toBeInTheDocument();
    expect(screen.getByText('row Browser')).toBeInTheDocument();
  });

  it('without sessions the mixer says so, and unsupported brightness is marked', async () => {
    await renderHarness({ panel: { brightnessSupported: false } });
    const mixer = screen.getByRole('button', { name: 'Show per-app mixer' });
    expect(mixer).toHaveTextContent(/^Mixer$/);
    fireEvent.click(mixer);
    await settle();
    expect(screen.getByText('No apps playing audio')).toBeInTheDocument();
    expect(within(screen.getByRole('region', { name: 'Brightness' })).getByText('DDC/CI N/A')).toBeInTheDocument();
  });
});

describe('settings panel, start at log-in', () => {
  it('switches the host entry and shows what the host reads back', async () => {
    await renderHarness();
    const toggle = screen.getByRole('button', { name: 'Start with Windows: disabled' });
    expect(screen.getByText('Launch TORVEL when you log in')).toBeInTheDocument();
    fireEvent.click(toggle);
    await settle();
    expect(autostartEntry).toBe(true);
    expect(screen.getByRole('button', { name: 'Start with Windows: enabled' })).toHaveAttribute('aria-pressed', 'true');
    expect(host.calls.filter((call) => call.cmd === 'set_autostart_enabled').map((call) => call.args)).toEqual([
      { enabled: true },
    ]);
  });

  it('logs a refused switch and stays off', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    host.setHandler('set_autostart_enabled', () => Promise.reject('Failed to enable autostart: denied'));
    await renderHarness();
    fireEvent.click(screen.getByRole('button', { name: 'Start with Windows: disabled' }));
    await settle();
    expect(warn).toHaveBeenCalledWith('[ui] autostart toggle failed', 'Failed to enable autostart: denied');
    expect(screen.getByRole('button', { name: 'Start with Windows: disabled' })).toBeInTheDocument();
  });
});

describe('settings panel, Prism key', () => {
  function renderKey(configured: boolean | null, onSavePrismKey: SettingsPanelProps['onSavePrismKey']) {
    return renderHarness({ panel: { prismKeyConfigured: configured, onSavePrismKey } });
  }
  const section = () => screen.getByRole('region', { name: 'Prism AI connection' });

  it.each([
    [null, 'Checking', 'Paste Groq API key'],
    [false, 'API key needed', 'Paste Groq API key'],
    [true, 'Connected', 'Enter a new key to replace it'],
  ] as const)('with the key configured %s it reads "%s"', async (configured, status, placeholder) => {
    await renderKey(configured, async () => undefined);
    expect(within(section()).getByText(status)).toBeInTheDocument();
    const input = within(section()).getByLabelText('Groq API key');
    expect(input).toHaveAttribute('type', 'password');
    expect(input).toHaveAttribute('autocomplete', 'off');
    expect(input).toHaveAttribute('placeholder', placeholder);
    expect(within(section()).queryByRole('button', { name: 'Remove saved API key' }) !== null).toBe(configured === true);
  });

  it('saves the typed key, then clears the input and reports it', async () => {
    let finish: () => void = () => undefined;
    const save = vi.fn((_key: string) => new Promise<void>((resolve) => (finish = resolve)));
    await renderKey(false, save);
    const input = within(section()).getByLabelText('Groq API key');
    const button = within(section()).getByRole('button', { name: 'Save' });
    expect(button).toBeDisabled();
    fireEvent.change(input, { target: { value: '   ' } });
    expect(button).toBeDisabled();
    fireEvent.change(input, { target: { value: 'gsk_secret' } });
    fireEvent.click(button);
    await settle();
    expect(save).toHaveBeenCalledWith('gsk_secret');
    expect(within(section()).getByRole('button', { name: 'Saving' })).toBeDisabled();
    finish();
    await settle();
    expect(input).toHaveValue('');
    expect(within(section()).getByRole('status')).toHaveTextContent('API key saved securely');
  });

  it('keeps the text and says so when saving fails', async () => {
    await renderKey(false, () => Promise.reject(new Error('Could not encrypt the Prism API key: locked')));
    const input = within(section()).getByLabelText('Groq API key');
    fireEvent.change(input, { target: { value: 'gsk_secret' } });
    fireEvent.click(within(section()).getByRole('button', { name: 'Save' }));
    await settle();
    expect(input).toHaveValue('gsk_secret');
    expect(within(section()).getByRole('status')).toHaveTextContent('Could not save API key');
  });

  it('removing the saved key sends empty text and reports "API key removed"', async () => {
    const save = vi.fn(async (_key: string) => undefined);
    await renderKey(true, save);
    fireEvent.click(within(section()).getByRole('button', { name: 'Remove saved API key' }));
    await settle();
    expect(save).toHaveBeenCalledWith('');
    expect(within(section()).getByRole('status')).toHaveTextContent('API key removed');
  });
});
