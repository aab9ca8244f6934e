import type { ReactNode } from 'react';
import type { AppearanceHandle } from '../../appearance';
import { hostApi } from '../../bridge';
import type { AutoStartHandle } from '../../settings/autoStart';
import { createSettingsPanelHandlers } from '../../settings/settingsHandlers';
import type { SettingsHandle } from '../../settings/useSettings';
import type { PillTabContext } from '../pillTypes';
import { BrightnessSlider, MixerRow, OutputDevicePicker, SettingsPanel, VolumeSlider } from './tabViews';
import type { SystemWiring } from './useSystemWiring';

/**
 * The settings tab: the system monitor at its top, then the settings panel with the system controls placed
 * under its headings. Every change goes through the settings model (or the autostart model) and is logged
 * by label when it fails.
 */
export function useSettingsTabWiring(sources: {
  settings: SettingsHandle;
  appearance: AppearanceHandle;
  autostart: AutoStartHandle;
  system: SystemWiring;
  prismKey: { configured: boolean | null; save: (key: string) => Promise<void> };
}): (context: PillTabContext) => ReactNode {
  const { settings, appearance, autostart, system, prismKey } = sources;
  const handlers = createSettingsPanelHandlers({ update: settings.update, autostart });
  const record = settings.settings;
  const { volume, brightness, devices, mixer } = system;

  return (context) => (
    <SettingsPanel
      t={context.t}
      appearance={appearance}
      animationSpeed={record.motion.animation_speed}
      layout={record.layout}
      behavior={record.behavior}
      clock={record.clock}
      autostartEnabled={autostart.isEnabled}
      prismKeyConfigured={prismKey.configured}
      onSavePrismKey={prismKey.save}
      openWebsite={hostApi.openZentobrixWebsite}
      {...handlers}
      systemMonitor={system.renderMonitor(context.t)}
      outputDevices={<OutputDevicePicker devices={devices.devices} defaultDevice={devices.defaultDevice} t={context.t} />}
      volumeSlider={
        <VolumeSlider
          level={volume.level}
          isMuted={volume.isMuted}
          onChange={volume.setVolume}
          onToggleMute={volume.toggleMute}
          t={context.t}
        />
      }
      brightnessSlider={
        <BrightnessSlider
          level={brightness.level}
          isSupported={brightness.isSupported}
          onChange={brightness.setBrightness}
          t={context.t}
        />
      }
      brightnessSupported={brightness.isSupported}
      audioSessions={mixer.sessions}
      renderSessionRow={(session) => (
        <MixerRow
          session={session}
          onVolumeChange={mixer.setSessionVolume}
          onMuteChange={mixer.setSessionMute}
          t={context.t}
        />
      )}
    />
  );
}
