import { act, fireEvent, render, screen } from '@testing-library/react';
import { useSyncExternalStore } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PlatformCapabilities } from '../bridge';
import { installTestHost, type TestHost } from '../bridge/testHost';
import { AppVolumes } from './AppVolumes';
import { BatteryIndicator } from './BatteryIndicator';
import { BrightnessSlider } from './BrightnessSlider';
import { MixerModel } from './mixerModel';
import { OutputDevicePicker } from './OutputDevicePicker';
import { LiveSystemMonitor, SystemMonitor } from './SystemMonitor';
import { VolumeModel } from './volumeModel';
import { VolumeSlider } from './VolumeSlider';

// The test DOM's animation implementation rejects cancelled animations; the
// animation library then runs its own frame loop on the fake timers.
delete (Element.prototype as { animate?: unknown }).animate;

const caps = (overrides: Partial<PlatformCapabilities> = {}) => () => ({
  platform: 'linux',
  mediaSession: true,
  mediaControls: true,
  notifications: true,
  audioDevices: true,
  perAppMixer: true,
  battery: true,
  brightness: true,
  ...overrides,
});

function sent(host: TestHost, cmd: string) {
  return host.calls.filter((call) => call.cmd === cmd).map((call) => call.args);
}

async function settle() {
  await act(async () => {
    for (let i = 0; i < 10; i += 1) await Promise.resolve();
  });
}

beforeEach(() => {
  vi.useFakeTimers();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

function LiveVolume({ model }: { model: VolumeModel }) {
  const state = useSyncExternalStore(model.subscribe, model.getState);
  return <VolumeSlider level={state.level} isMuted={state.isMuted} onChange={model.setVolume} onToggleMute={model.toggleMute} />;
}

describe('volume slider', () => {
  it('sends nothing while dragged and the final value once on release', async () => {
    const host = installTestHost({ set_system_volume: () => null });
    render(<LiveVolume model={new VolumeModel()} />);
    const slider = screen.getByRole('slider', { name: 'Volume level' });
    fireEvent.mouseDown(slider);
    for (const value of ['20', '45', '80']) {
      fireEvent.change(slider, { target: { value } });
      act(() => vi.advanceTimersByTime(150));
    }
    expect(sent(host, 'set_system_volume')).toEqual([]);
    expect(screen.getByText('80%')).toBeInTheDocument();
    fireEvent.mouseUp(window);
    await settle();
    act(() => vi.advanceTimersByTime(500));
    expect(sent(host, 'set_system_volume')).toEqual([{ level: 80 }]);
    expect(slider).toHaveValue('80');
  });

  it('throttles changes made without a drag', async () => {
    const host = installTestHost({ set_system_volume: () => null });
    render(<LiveVolume model={new VolumeModel()} />);
    const slider = screen.getByRole('slider', { name: 'Volume level' });
    for (const value of ['51', '52', '53']) fireEvent.change(slider, { target: { value } });
    expect(sent(host, 'set_system_volume')).toEqual([{ level: 51 }]);
    await act(async () => vi.advanceTimersByTimeAsync(100));
    expect(sent(host, 'set_system_volume')).toEqual([{ level: 51 }, { level: 53 }]);
  });

  it.each([
    [40, false, 'Mute volume'],
    [40, true, 'Unmute volume'],
    [0, false, 'Unmute volume'],
  ])('at %i (muted %s) the button reads "%s" and toggles the mute', async (level, isMuted, name) => {
    const onToggleMute = vi.fn(() => Promise.reject('Failed to toggle mute: x'));
    render(<VolumeSlider level={level} isMuted={isMuted} onChange={() => undefined} onToggleMute={onToggleMute} />);
    fireEvent.click(screen.getByRole('button', { name }));
    await settle();
    expect(onToggleMute).toHaveBeenCalledTimes(1);
  });
});

describe('brightness slider', () => {
  it('sends at most every 100 ms while dragged and the final value on release', async () => {
    const onChange = vi.fn();
    render(<BrightnessSlider level={50} isSupported onChange={onChange} />);
    const slider = screen.getByRole('slider', { name: 'Brightness level' });
    fireEvent.mouseDown(slider);
    fireEvent.change(slider, { target: { value: '10' } });
    act(() => vi.advanceTimersByTime(30));
    fireEvent.change(slider, { target: { value: '20' } });
    act(() => vi.advanceTimersByTime(30));
    fireEvent.change(slider, { target: { value: '30' } });
    act(() => vi.advanceTimersByTime(60)); // the window ends at 100 with 30 waiting
    fireEvent.change(slider, { target: { value: '40' } });
    act(() => vi.advanceTimersByTime(30));
    fireEvent.mouseUp(slider);
    act(() => vi.advanceTimersByTime(500));
    expect(onChange.mock.calls.map(([value]) => value)).toEqual([10, 30, 40]);
  });

  it('ends a drag when the pointer leaves, and still works when unsupported', () => {
    const onChange = vi.fn();
    render(<BrightnessSlider level={50} isSupported={false} onChange={onChange} />);
    const slider = screen.getByRole('slider', { name: 'Brightness level' });
    expect(slider).toHaveAttribute('aria-disabled', 'true');
    fireEvent.touchStart(slider);
    fireEvent.change(slider, { target: { value: '70' } });
    fireEvent.change(slider, { target: { value: '75' } });
    fireEvent.mouseLeave(slider);
    expect(onChange.mock.calls.map(([value]) => value)).toEqual([70, 75]);
  });
});

describe('output device picker', () => {
  const speakers = { id: 'a', name: 'Speakers', isDefault: true };
  const headphones = { id: 'b', name: 'USB Headphones', isDefault: false };

  it.each([
    [[], null, 'No audio device'],
    [[speakers], speakers, 'Speakers'],
  ])('with at most one device shows a plain row', (devices, defaultDevice, text) => {
    render(<OutputDevicePicker devices={devices} defaultDevice={defaultDevice} />);
    expect(screen.getByText(text)).toBeInTheDocument();
    expect(screen.queryByRole('button')).toBeNull();
  });

  it('opens a list that marks the default and closes on a choice', async () => {
    render(<OutputDevicePicker devices={[speakers, headphones]} defaultDevice={null} />);
    const toggle = screen.getByRole('button', { name: 'Expand output devices list' });
    expect(toggle).toHaveTextContent('Select device');
    fireEvent.click(toggle);
    expect(screen.getByRole('button', { name: 'Collapse output devices list' })).toHaveAttribute('aria-expanded', 'true');
    expect(screen.getByRole('button', { name: 'Speakers currently default output' })).toBeInTheDocument();
    fireEvent.click(screen.getByRole('button', { name: 'USB Headphones' }));
    expect(screen.getByRole('button', { name: 'Expand output devices list' })).toHaveAttribute('aria-expanded', 'false');
  });
});

function LiveMixer({ model }: { model: MixerModel }) {
  const state = useSyncExternalStore(model.subscribe, model.getState);
  return <AppVolumes sessions={state.sessions} onVolumeChange={model.setSessionVolume} onMuteChange={model.setSessionMute} />;
}

describe('mixer', () => {
  const player = { session_id: '7', app_name: 'Player', process_id: 7, volume: 0.4, is_muted: false, is_active: true };

  it('returns a refused volume change to the previous value', async () => {
    const host = installTestHost({
      get_platform_capabilities: caps(),
      list_audio_sessions: () => [player],
      set_session_volume: () => Promise.reject('Failed to set volume: gone (0x00000001)'),
    });
    const model = new MixerModel();
    model.pollNow();
    await settle();
    render(<LiveMixer model={model} />);
    const slider = screen.getByRole('slider', { name: 'Player Volume level' });
    expect(slider).toHaveValue('40');
    fireEvent.mouseDown(slider);
    fireEvent.change(slider, { target: { value: '90' } });
    fireEvent.mouseUp(window);
    await settle();
    expect(sent(host, 'set_session_volume')).toEqual([{ processId: 7, level: 0.9 }]);
    expect(slider).toHaveValue('40');
    expect(screen.getByText('40%')).toBeInTheDocument();
  });

  it('mutes from the row and names the button after the app', async () => {
    const host = installTestHost({
      get_platform_capabilities: caps(),
      list_audio_sessions: () => [player],
      set_session_mute: () => null,
    });
    const model = new MixerModel();
    model.pollNow();
    await settle();
    render(<LiveMixer model={model} />);
    fireEvent.click(screen.getByRole('button', { name: 'Mute Player' }));
    await settle();
    expect(sent(host, 'set_session_mute')).toEqual([{ processId: 7, muted: true }]);
    expect(screen.getByRole('button', { name: 'Unmute Player' })).toBeInTheDocument();
  });

  it('without the capability shows no apps', async () => {
    installTestHost({ get_platform_capabilities: caps({ perAppMixer: false }) });
    const model = new MixerModel();
    model.pollNow();
    await settle();
    render(<LiveMixer model={model} />);
    expect(screen.getByText('No apps playing audio')).toBeInTheDocument();
  });
});

describe('battery indicator', () => {
  it('is absent without a battery', () => {
    const { container } = render(<BatteryIndicator battery={{ hasBattery: false, percent: 0, isCharging: false }} hovering />);
    expect(container).toBeEmptyDOMElement();
  });

  it.each([
    [15, false, '#f59e0b', false],
    [5, false, '#ef4444', true],
    [3, true, '#22c55e', false],
    [80, false, '#ffffff99', false],
  ])('at %i %% (charging %s) is drawn in %s, pulsing %s', (percent, isCharging, color, pulsing) => {
    render(<BatteryIndicator battery={{ hasBattery: true, percent, isCharging }} hovering={false} />);
    const indicator = screen.getByRole('img', { name: `Battery ${percent}%` });
    expect(indicator.style.color).not.toBe('');
    expect(indicator.querySelector('rect')).toHaveAttribute('stroke', color);
    const glow = indicator.querySelector('.battery-indicator__glow');
    expect(glow !== null).toBe(pulsing);
    if (glow) expect(glow.shadowRoot?.querySelector('.glow')).not.toBeNull();
  });

  it('shows the percentage while the pill is hovered', () => {
    const battery = { hasBattery: true, percent: 57, isCharging: false };
    const { rerender } = render(<BatteryIndicator battery={battery} hovering={false} />);
    expect(screen.queryByText('57%')).toBeNull();
    rerender(<BatteryIndicator battery={battery} hovering />);
    expect(screen.getByText('57%')).toBeInTheDocument();
  });
});

describe('system monitor', () => {
  const fill = (name: string) => screen.getByRole('progressbar', { name }).firstElementChild as HTMLElement;

  it('turns a bar red from 85 % and otherwise uses the accent', () => {
    render(
      <SystemMonitor stats={{ cpuPercent: 90, memUsedMb: 6963, memTotalMb: 8192, memPercent: 84.4 }} accentColor="#3B82F6" />,
    );
    expect(fill('CPU usage').style.background).toContain('rgba(239, 68, 68, 0.65)');
    expect(fill('Memory usage').style.background).toContain('rgba(59, 130, 246, 0.65)');
    expect(screen.getByRole('progressbar', { name: 'CPU usage' })).toHaveAttribute('aria-valuenow', '90');
    expect(screen.getByText('84% · 6.8 / 8.0 GB')).toBeInTheDocument();
  });

  it('reads "—" and empty bars before the first answer, and polls every 2500 ms while active', async () => {
    const host = installTestHost({
      get_system_stats: () => ({ cpuPercent: 12.4, memUsedMb: 1024, memTotalMb: 4096, memPercent: 25 }),
    });
    const { rerender } = render(<LiveSystemMonitor active={false} accentColor="#EB0028" />);
    expect(screen.getByText('reading…')).toBeInTheDocument();
    expect(screen.getAllByText('—')).toHaveLength(2);
    expect(fill('CPU usage').style.width).toBe('0%');

    rerender(<LiveSystemMonitor active accentColor="#EB0028" />);
    await settle();
    expect(screen.getByText('12%')).toBeInTheDocument();
    await act(async () => vi.advanceTimersByTimeAsync(5000));
    expect(sent(host, 'get_system_stats')).toHaveLength(3);

    rerender(<LiveSystemMonitor active={false} accentColor="#EB0028" />);
    expect(screen.getByText('reading…')).toBeInTheDocument();
    await act(async () => vi.advanceTimersByTimeAsync(10000));
    expect(sent(host, 'get_system_stats')).toHaveLength(3);
  });
});
