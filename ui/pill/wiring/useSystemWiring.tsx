import { useEffect, useMemo, useRef, type ReactNode } from 'react';
import { BatteryIndicator } from '../../system/BatteryIndicator';
import {
  useAudioDevicesModel,
  useBatteryModel,
  useBrightnessModel,
  useMixerModel,
  useVolumeModel,
  type BatteryHandle,
  type BrightnessHandle,
  type DevicesHandle,
  type MixerHandle,
  type VolumeHandle,
} from '../../system/useSystemModels';
import { volumeAnnouncements } from '../../system/volumeAnnouncements';
import { kInitialVolume, type VolumeState } from '../../system/volumeModel';
import { LiveSystemMonitor } from './tabViews';
import type { PillBatteryView, PillCompactViews, Translate } from '../pillTypes';

export interface SystemWiring {
  volume: VolumeHandle;
  brightness: BrightnessHandle;
  devices: DevicesHandle;
  mixer: MixerHandle;
  battery: BatteryHandle;
  batteryView: PillBatteryView;
  compactViews: Pick<PillCompactViews, 'batteryIndicator'>;
  /** The system monitor at the top of the settings tab; it polls only while drawn. */
  renderMonitor: (t: Translate) => ReactNode;
}

/**
 * Volume, brightness, output devices, the mixer and the battery, each polled by its own model at the base
 * interval the shell asks for; volume and mute changes are spoken, and the battery sits in the collapsed pill.
 */
export function useSystemWiring(options: { announce: (message: string) => void; t: Translate; accent: string }): SystemWiring {
  const volume = useVolumeModel(5000);
  const brightness = useBrightnessModel(10000);
  const devices = useAudioDevicesModel(15000);
  const mixer = useMixerModel(8000);
  const battery = useBatteryModel(60000);

  // The model's starting values are placeholders, not the host's volume: the first answer is only remembered.
  const { announce, t } = options;
  const seen = useRef<VolumeState | null>(null);
  const state = volume.model.getState();
  useEffect(() => {
    if (state === kInitialVolume) return;
    for (const message of volumeAnnouncements(seen.current, state, t)) announce(message);
    seen.current = state;
  }, [state, announce, t]);

  const batteryView = useMemo<PillBatteryView>(
    () => ({ hasBattery: battery.hasBattery, percent: battery.percent, isCharging: battery.isCharging }),
    [battery.hasBattery, battery.percent, battery.isCharging],
  );
  const compactViews = useMemo(() => systemCompactViews(t), [t]);
  const { accent } = options;
  const renderMonitor = (lookup: Translate) => <LiveSystemMonitor active accentColor={accent} t={lookup} />;

  return { volume, brightness, devices, mixer, battery, batteryView, compactViews, renderMonitor };
}

/** The battery's view in the collapsed pill, with its percentage while the pointer is over the pill. */
export function systemCompactViews(t: Translate): SystemWiring['compactViews'] {
  return { batteryIndicator: (shown, hovering) => <BatteryIndicator battery={shown} hovering={hovering} t={t} /> };
}
