// Every tab view drawn in Turkish, the way the shell hands it the localiser, must show no English text that
// has a Turkish row: such a text is a forgotten lookup. The fixture data avoids English interface words so
// that only the views' own texts are judged.

import { fireEvent, screen } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import { defaultAppearance, type AppearanceState } from '../appearance';
import { MediaPanel, type MediaPanelProps } from '../media';
import {
  NotificationBadge,
  NotificationCard,
  NotificationList,
  type NotificationPhase,
  type NotificationRecord,
} from '../notifications';
import { DEFAULT_SETTINGS, SettingsPanel, type AppearanceEditing } from '../settings';
import {
  AppVolumes,
  BatteryIndicator,
  BrightnessSlider,
  OutputDevicePicker,
  SystemMonitor,
  VolumeSlider,
  type MixerSession,
  type OutputDevice,
} from '../system';
import { useLocalizer } from './Localizer';
import { FIXTURE_NOW, renderInTurkish, useTurkishViews } from './testing/turkishViews';
import { expectNoUntranslatedText } from './testing/untranslatedText';

useTurkishViews();

function SystemControlsInTurkish(props: {
  muted: boolean;
  brightnessSupported: boolean;
  devices: OutputDevice[];
  sessions: MixerSession[];
  loaded: boolean;
}) {
  const { t } = useLocalizer();
  const noop = () => undefined;
  return (
    <>
      <SystemMonitor
        stats={props.loaded ? { cpuPercent: 37, memUsedMb: 6144, memTotalMb: 16384, memPercent: 37.5 } : null}
        accentColor="#EB0028"
        t={t}
      />
      <VolumeSlider level={props.muted ? 0 : 64} isMuted={props.muted} onChange={noop} onToggleMute={noop} t={t} />
      <BrightnessSlider level={80} isSupported={props.brightnessSupported} onChange={noop} t={t} />
      <OutputDevicePicker devices={props.devices} defaultDevice={props.devices.find((d) => d.isDefault) ?? null} t={t} />
      <AppVolumes sessions={props.sessions} onVolumeChange={noop} onMuteChange={noop} t={t} />
      <BatteryIndicator battery={{ hasBattery: true, percent: 54, isCharging: false }} hovering t={t} />
    </>
  );
}

describe('system controls in Turkish', () => {
  const devices: OutputDevice[] = [
    { id: 'a', name: 'Dahili hoparlör', isDefault: true },
    { id: 'b', name: 'Kulaklık', isDefault: false },
  ];
  const sessions: MixerSession[] = [
    { sessionId: 's1', appName: 'Tarayıcı', processId: 10, volume: 0.5, isMuted: false, isActive: true },
    { sessionId: 's2', appName: 'Oynatıcı', processId: 11, volume: 0.2, isMuted: true, isActive: false },
  ];

  it.each([
    ['before the first reading, with nothing to list', { muted: true, brightnessSupported: false, devices: [], sessions: [], loaded: false }],
    ['loaded, with one device', { muted: false, brightnessSupported: true, devices: devices.slice(0, 1), sessions, loaded: true }],
  ])('%s', (_, props) => {
    const { container } = renderInTurkish(<SystemControlsInTurkish {...props} />);
    expectNoUntranslatedText(container);
  });

  it('with the output device list opened and closed', () => {
    const { container } = renderInTurkish(
      <SystemControlsInTurkish muted={false} brightnessSupported devices={devices} sessions={sessions} loaded />,
    );
    expectNoUntranslatedText(container);
    fireEvent.click(screen.getByRole('button', { name: 'Çıkış aygıtları listesini genişlet' }));
    expect(screen.getByRole('button', { name: 'Dahili hoparlör şu anki varsayılan çıkış' })).toBeInTheDocument();
    expectNoUntranslatedText(container);
  });
});

function SettingsInTurkish(props: { prismKeyConfigured: boolean | null; look?: Partial<AppearanceState>; sessions: MixerSession[] }) {
  const { t } = useLocalizer();
  const noop = () => undefined;
  const appearance: AppearanceEditing = {
    active: { ...defaultAppearance(), ...props.look },
    startEditing: noop,
    updateDraft: noop,
    selectPreset: noop,
    save: async () => undefined,
    reset: async () => undefined,
    discard: noop,
  };
  return (
    <SettingsPanel
      appearance={appearance}
      animationSpeed={1}
      onAnimationSpeedChange={noop}
      layout={{
        ...DEFAULT_SETTINGS.layout,
        visible_tabs: { ...DEFAULT_SETTINGS.layout.visible_tabs, media: false },
        idle_indicators: { ...DEFAULT_SETTINGS.layout.idle_indicators, battery: false },
      }}
      onLayoutChange={noop}
      behavior={{ visibility_mode: 'auto', display: 'primary', display_name: '' }}
      onBehaviorChange={noop}
      clock={DEFAULT_SETTINGS.clock}
      onClockChange={noop}
      autostartEnabled
      onToggleAutostart={noop}
      prismKeyConfigured={props.prismKeyConfigured}
      onSavePrismKey={async () => undefined}
      systemMonitor={<SystemMonitor stats={null} accentColor="#EB0028" t={t} />}
      outputDevices={<OutputDevicePicker devices={[]} defaultDevice={null} t={t} />}
      volumeSlider={<VolumeSlider level={40} isMuted={false} onChange={noop} onToggleMute={noop} t={t} />}
      brightnessSlider={<BrightnessSlider level={70} isSupported={false} onChange={noop} t={t} />}
      brightnessSupported={false}
      audioSessions={props.sessions}
      renderSessionRow={(session) => <span>{session.appName}</span>}
      t={t}
      openWebsite={async () => undefined}
    />
  );
}

describe('settings tab in Turkish', () => {
  const sessions: MixerSession[] = [
    { sessionId: 's1', appName: 'Tarayıcı', processId: 10, volume: 0.5, isMuted: false, isActive: true },
  ];

  it.each<[string, boolean | null, MixerSession[]]>([
    ['while the Prism key is being checked, mixer empty', null, []],
    ['with the Prism key connected', true, sessions],
    ['without a Prism key', false, sessions],
  ])('%s, with the mixer opened', (_, prismKeyConfigured, list) => {
    const { container } = renderInTurkish(<SettingsInTurkish prismKeyConfigured={prismKeyConfigured} sessions={list} />);
    expectNoUntranslatedText(container);
    fireEvent.click(screen.getByRole('button', { name: 'Uygulama ses karıştırıcısını göster' }));
    expectNoUntranslatedText(container);
  });

  it.each<[string, Partial<AppearanceState>]>([
    ['appearance view, first theme', {}],
    ['appearance view, second theme in the notch form with a custom colour', { themePreset: 'zentobrix', mode: 'notch', accentColor: '#123456', brandName: 'Zento Brix' }],
  ])('%s', (_, look) => {
    const { container } = renderInTurkish(<SettingsInTurkish prismKeyConfigured sessions={[]} look={look} />);
    fireEvent.click(screen.getByRole('button', { name: 'Görünüm ayarlarını aç' }));
    expect(screen.getByRole('button', { name: 'Ayarlara dön' })).toBeInTheDocument();
    expectNoUntranslatedText(container);
  });
});

describe('media tab in Turkish', () => {
  const handlers = {
    playPause: () => undefined,
    next: () => undefined,
    previous: () => undefined,
    toggleRepeat: () => undefined,
    toggleShuffle: () => undefined,
    pauseOtherSessions: () => undefined,
    seekTo: () => undefined,
  };

  it.each<[string, Partial<MediaPanelProps>]>([
    ['with nothing playing', { media: null, recentSources: [], timeline: null, playbackInfo: null }],
    [
      'paused, with an unnamed track, shuffle off and one-track repeat',
      {
        media: { title: '', artist: '', isPlaying: false, appName: 'oynatici' },
        recentSources: ['oynatici'],
        timeline: { positionMs: 0, durationMs: 0, canSeek: false },
        playbackInfo: { repeatMode: 'track', isShuffle: false },
      },
    ],
    [
      'playing, with shuffle on and list repeat',
      {
        media: { title: 'Yağmur', artist: 'Deniz', album: 'Mavi', isPlaying: true, appName: 'oynatici' },
        recentSources: ['oynatici', 'tarayici'],
        timeline: { positionMs: 30000, durationMs: 200000, canSeek: true },
        playbackInfo: { repeatMode: 'list', isShuffle: true },
      },
    ],
    [
      'playing, repeat off',
      {
        media: { title: 'Yağmur', artist: 'Deniz', isPlaying: true },
        recentSources: [],
        timeline: null,
        playbackInfo: { repeatMode: 'none', isShuffle: false },
      },
    ],
  ])('%s', (_, fixture) => {
    const props = { media: null, recentSources: [], timeline: null, playbackInfo: null, ...handlers, ...fixture };
    const { container } = renderInTurkish(<MediaPanel {...props} accentColor="#EB0028" />);
    expectNoUntranslatedText(container);
  });
});

describe('notifications in Turkish', () => {
  // The group clear buttons are named in English by the notification list's own rules.
  const englishByDesign = ['Clear all notifications from ', 'Clear old notifications from '];
  const records: NotificationRecord[] = [
    { id: 1, appName: 'Postacı', title: 'Yeni ileti', body: 'Merhaba', timestamp: FIXTURE_NOW - 30000 },
    { id: 2, appName: 'Postacı', title: '', body: '', timestamp: FIXTURE_NOW - 90000 },
    { id: 3, appName: 'Takvim', title: 'Toplantı', body: 'Saat 10', timestamp: FIXTURE_NOW - 3 * 3600000 },
    { id: 4, appName: 'Takvim', title: 'Dünkü', body: '', timestamp: FIXTURE_NOW - 2 * 86400000 },
  ];
  const noop = () => undefined;

  it.each<[string, NotificationRecord[], boolean]>([
    ['without access', [], false],
    ['with nothing to show', [], true],
  ])('list %s', (_, list, hasAccess) => {
    const { container } = renderInTurkish(<NotificationList notifications={list} hasAccess={hasAccess} onDismiss={noop} onActivate={noop} />);
    expectNoUntranslatedText(container, { englishByDesign });
  });

  it('list with groups, in both modes and with a group collapsed', () => {
    const { container } = renderInTurkish(<NotificationList notifications={records} hasAccess onDismiss={noop} onActivate={noop} />);
    expectNoUntranslatedText(container, { englishByDesign });
    fireEvent.click(screen.getByRole('button', { name: 'Temizleme eylemlerine geç' }));
    expectNoUntranslatedText(container, { englishByDesign });
    fireEvent.click(screen.getByRole('button', { name: 'Daralt Postacı bildirim' }));
    expectNoUntranslatedText(container, { englishByDesign });
  });

  it.each<NotificationPhase>(['incoming', 'absorbing', 'showing'])('incoming card and badge while %s', (phase) => {
    const { container } = renderInTurkish(
      <>
        <NotificationCard notification={records[1]!} phase={phase} onDismiss={noop} onActivate={noop} />
        <NotificationBadge count={12} appName="Postacı" isNew />
      </>,
    );
    expectNoUntranslatedText(container);
  });
});
