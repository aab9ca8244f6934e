import { useEffect, useState, useSyncExternalStore } from 'react';
import type { SystemStats } from '../bridge';
import { BatteryModel, isBatteryCritical, isBatteryLow, type BatteryState } from './batteryModel';
import { BrightnessModel, type BrightnessState } from './brightnessModel';
import { DevicesModel, type DevicesState } from './devicesModel';
import { MixerModel, type MixerState } from './mixerModel';
import { SystemMonitorModel } from './systemMonitorModel';
import { VolumeModel, type VolumeState } from './volumeModel';

interface Startable<S> {
  start(): void;
  stop(): void;
  getState(): S;
  subscribe(listener: () => void): () => void;
}

// One model for the life of the component; it polls while mounted.
function useStartedModel<M extends Startable<unknown>>(create: () => M): [ReturnType<M['getState']>, M] {
  const [model] = useState(create);
  useEffect(() => {
    model.start();
    return () => model.stop();
  }, [model]);
  const state = useSyncExternalStore(model.subscribe, model.getState, model.getState);
  return [state as ReturnType<M['getState']>, model];
}

export interface VolumeHandle extends VolumeState {
  setVolume(value: number): Promise<void>;
  toggleMute(): Promise<void>;
  model: VolumeModel;
}

export function useVolumeModel(baseInterval = 5000): VolumeHandle {
  const [state, model] = useStartedModel(() => new VolumeModel(baseInterval));
  return { ...state, setVolume: model.setVolume, toggleMute: model.toggleMute, model };
}

export interface BrightnessHandle extends BrightnessState {
  setBrightness(value: number): Promise<void>;
  model: BrightnessModel;
}

export function useBrightnessModel(baseInterval = 10000): BrightnessHandle {
  const [state, model] = useStartedModel(() => new BrightnessModel(baseInterval));
  return { ...state, setBrightness: model.setBrightness, model };
}

export interface DevicesHandle extends DevicesState {
  model: DevicesModel;
}

export function useAudioDevicesModel(baseInterval = 15000): DevicesHandle {
  const [state, model] = useStartedModel(() => new DevicesModel(baseInterval));
  return { ...state, model };
}

export interface MixerHandle extends MixerState {
  setSessionVolume(processId: number, value: number): Promise<void>;
  setSessionMute(processId: number, muted: boolean): Promise<void>;
  model: MixerModel;
}

export function useMixerModel(baseInterval = 8000): MixerHandle {
  const [state, model] = useStartedModel(() => new MixerModel(baseInterval));
  return { ...state, setSessionVolume: model.setSessionVolume, setSessionMute: model.setSessionMute, model };
}

export interface BatteryHandle extends BatteryState {
  isLow: boolean;
  isCritical: boolean;
  model: BatteryModel;
}

export function useBatteryModel(baseInterval = 60000): BatteryHandle {
  const [state, model] = useStartedModel(() => new BatteryModel(baseInterval));
  return { ...state, isLow: isBatteryLow(state), isCritical: isBatteryCritical(state), model };
}

/** The system load while `active` (the settings tab shows); null until the first answer and when inactive. */
export function useSystemStats(active: boolean): SystemStats | null {
  const [model] = useState(() => new SystemMonitorModel());
  useEffect(() => {
    if (!active) return undefined;
    model.start();
    return () => model.stop();
  }, [model, active]);
  return useSyncExternalStore(model.subscribe, model.getState, model.getState);
}
